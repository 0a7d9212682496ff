/*
 * Loads prefabs as templates and scenes as live objects, and checks files without keeping what
 * they make. Parsed prefab files stay in `docs` and built templates in `templates`, failures
 * included, so later requests get the same answer. LoadSceneText and Check build into the template
 * store and destroy the result, and only a scene without faults is then built again for real. Both
 * gather their faults apart before appending them to the caller's list.
 */
#include "platform/data/SceneLoader.h"

#include "platform/core/Assert.h"
#include "platform/core/DataPath.h"
#include "platform/data/SceneBuild.h"
#include "platform/data/SceneLoaderImpl.h"
#include "platform/scene/World.h"

namespace cb {

namespace {

// A prefab file's top level holds "root" and designers' notes only.
void PrefabKeyFaults(const Json& doc, const std::string& label, Diagnostics& diag) {
  if (!doc.is_object()) return;
  for (auto k = doc.begin(); k != doc.end(); ++k)
    if (k.key() != "root" && !IsNote(k.key()))
      diag.Add(label, JsonPointer("", k.key()), "unknown key " + Quote(k.key()) + " (a prefab file has \"root\")");
}

}  // namespace

std::unique_ptr<Json> ParseSceneJson(std::string_view text, const std::string& label, Diagnostics& diag) {
  auto doc = std::make_unique<Json>();
  std::string pointer, message;
  if (ReadJson(text, *doc, pointer, message)) return doc;
  diag.Add(label, pointer, message);
  return nullptr;
}

std::string SceneLoader::Impl::Label(std::string_view rel) const { return world.dataRoot() + "/" + std::string(rel); }

// Reads a prefab file once and remembers the outcome, even a failure. A null json with empty
// faults means the file could not be read; with faults, that it did not parse or has the wrong
// shape. The returned document stays at its address, which jobs pointing into it rely on.
PrefabDoc& SceneLoader::Impl::GetDoc(const std::string& rel) {
  auto it = docs.find(rel);
  if (it != docs.end()) return *it->second;
  auto doc = std::make_unique<PrefabDoc>();
  doc->label = Label(rel);
  std::string text;
  if (ReadTextFile(doc->label, text)) {
    doc->json = ParseSceneJson(text, doc->label, doc->faults);
    if (doc->json) {
      const Json& j = *doc->json;
      const std::size_t before = doc->faults.size();
      if (!j.is_object() || !j.contains("root") || !j["root"].is_object())
        doc->faults.Add(doc->label, "", "a prefab file is an object {\"root\": {...}} holding one object");
      PrefabKeyFaults(j, doc->label, doc->faults);
      if (doc->faults.size() != before) doc->json.reset();
    }
  }
  PrefabDoc& out = *doc;
  docs.emplace(rel, std::move(doc));
  return out;
}

GameObject* SceneLoader::Impl::LoadTemplate(const std::string& rel, Diagnostics& diag) {
  auto it = templates.find(rel);
  if (it != templates.end()) {
    // A prefab that names itself can come back here while its entry is still being built, with the
    // entry's own list as `diag`; the list must not be appended to itself.
    if (&diag != &it->second.faults) diag.Append(it->second.faults);
    return it->second.ok ? static_cast<GameObject*>(Object::Resolve(it->second.root)) : nullptr;
  }
  // Held across nested loads that may add entries, so `templates` must keep references valid on
  // insertion.
  TemplateEntry& entry = templates[rel];
  PrefabDoc& doc = GetDoc(rel);
  entry.faults.Append(doc.faults);
  if (!doc.json) {
    if (entry.faults.empty()) entry.faults.Add(doc.label, "", "cannot read the file");
    entry.ok = false;
    diag.Append(entry.faults);
    return nullptr;
  }
  // Entered before its fields are set so a prefab may name itself ("spawn more of me").
  SceneBuild build(*this, entry.faults, world.templateStore());
  GameObject* root = build.PrefabRoot(*doc.json, doc.label, rel);
  if (root) entry.root = root->handle();
  build.RunJobs();
  entry.ok = root != nullptr && entry.faults.empty();
  diag.Append(entry.faults);
  return entry.ok ? root : nullptr;
}

std::string SceneLoader::Impl::RelativeToData(const std::string& path) const {
  std::string rel = DataRelativePath(world.dataRoot(), path);
  return rel.empty() ? path : rel;
}

bool SceneLoader::Impl::Check(std::string_view text, const std::string& label, const std::string& rel,
                              bool prefabToo, Diagnostics& diag) {
  Diagnostics found;  // apart from `diag`, which may already list the same faults (Add keeps no duplicates)
  if (std::unique_ptr<Json> doc = ParseSceneJson(text, label, found)) {
    SceneBuild check(*this, found, world.templateStore());
    // With "root" alone the text is a prefab. With both "root" and "objects" it is taken as a
    // scene, and "root" is then reported as an unknown key.
    if (prefabToo && doc->is_object() && doc->contains("root") && !doc->contains("objects")) {
      PrefabKeyFaults(*doc, label, found);
      check.PrefabRoot(*doc, label, rel);
      check.RunJobs();
    } else {
      check.SceneObjects(*doc, label);
      check.RunJobs();
      check.RunChecks(label);
    }
    check.DestroyAll();
  }
  diag.Append(found);
  // Judged on `found`, so faults already in `diag` do not fail this text.
  return found.empty();
}

SceneLoader::SceneLoader(World& world, const BuildSettings& build) : impl_(std::make_unique<Impl>(world, build)) {}
// Defaulted here because unique_ptr needs the complete Impl to delete it.
SceneLoader::~SceneLoader() = default;

const std::string& SceneLoader::dataRoot() const { return impl_->world.dataRoot(); }

// The resolved `file` is not used further: the call only refuses bad paths, and the cache is keyed
// by the relative path as given.
GameObject* SceneLoader::LoadTemplate(std::string_view relativePath, Diagnostics& diag) {
  std::string file, error;
  if (!ResolveDataPath(impl_->world.dataRoot(), relativePath, file, error)) {
    diag.Add(std::string(relativePath), "", error);
    return nullptr;
  }
  return impl_->LoadTemplate(std::string(relativePath), diag);
}

Scene* SceneLoader::LoadSceneFile(const std::string& path, const std::string& label, const SceneMaker& makeScene,
                                  Diagnostics& diag) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    diag.Add(label, "", "cannot read the file");
    return nullptr;
  }
  return LoadSceneText(text, label, makeScene, diag);
}

Scene* SceneLoader::LoadSceneText(std::string_view text, const std::string& label, const SceneMaker& makeScene,
                                  Diagnostics& diag) {
  // Faults gathered apart: `diag` may already list the same ones, and Add keeps no duplicates.
  Diagnostics found;
  std::unique_ptr<Json> doc = ParseSceneJson(text, label, found);
  World& world = impl_->world;
  if (doc) {
    // First pass in the template store, where nothing runs: every fault, nothing made.
    SceneBuild check(*impl_, found, world.templateStore());
    check.SceneObjects(*doc, label);
    check.RunJobs();
    check.RunChecks(label);
    check.DestroyAll();
  }
  // Returning here means makeScene is not called for a faulty text.
  if (!found.empty()) {
    diag.Append(found);
    return nullptr;
  }
  Scene& scene = makeScene();
  Diagnostics late;
  world.BeginConstruction();
  // Placed prefabs come from the same cached documents as in the first pass, so a file changed on
  // disk in between makes no difference. Objects and fields are both done before EndConstruction.
  SceneBuild build(*impl_, late, scene);
  build.SceneObjects(*doc, label);
  build.RunJobs();
  world.EndConstruction();
  CB_ASSERT(late.empty(), "a scene that passed its check failed to build");
  return &scene;
}

bool SceneLoader::CheckFile(const std::string& path, const std::string& label, Diagnostics& diag) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    diag.Add(label, "", "cannot read the file");
    return false;
  }
  // The path goes in relative to the data root because the cycle test compares it with "prefab"
  // values, which are written that way.
  return impl_->Check(text, label, impl_->RelativeToData(path), true, diag);
}

bool SceneLoader::CheckSceneFile(const std::string& path, const std::string& label, Diagnostics& diag) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    diag.Add(label, "", "cannot read the file");
    return false;
  }
  // A prefab file fails here: without "objects" it is no scene.
  return impl_->Check(text, label, label, false, diag);
}

bool SceneLoader::CheckText(std::string_view text, const std::string& label, Diagnostics& diag) {
  return impl_->Check(text, label, label, true, diag);
}

}  // namespace cb
