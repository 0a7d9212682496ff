#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <unordered_map>

#include <nlohmann/json.hpp>  // scene and prefab files are JSON; ordered so faults come in file order

#include "platform/data/DataPath.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr int MAX_DEPTH = 64;  // objects nested deeper than this (children or prefabs) are refused

std::uint64_t Key(Handle h) { return (static_cast<std::uint64_t>(h.slot) << 32) | h.generation; }

bool IsNote(const std::string& key) { return key.rfind("//", 0) == 0; }  // "//": a designer's note

// Parses JSON, reporting a syntax fault with its line and column. Null on failure.
std::unique_ptr<Json> ParseJson(std::string_view text, const std::string& label, Diagnostics& diag) {
  try {
    return std::make_unique<Json>(Json::parse(text.begin(), text.end()));
  } catch (const Json::exception& e) {
    diag.Add(label, "", JsonSyntaxMessage(e.what()));
    return nullptr;
  }
}

const char* Got(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

// Letters to change, add or drop to turn one word into the other (case counts as a change).
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// " (did you mean 'counter'?)" for the closest of `options` when it is a likely typo, else "".
std::string DidYouMean(std::string_view word, const std::vector<std::string>& options) {
  const std::size_t limit = std::max<std::size_t>(1, std::min<std::size_t>(3, word.size() / 3));
  std::string best;
  std::size_t bestDistance = limit + 1;
  for (const std::string& o : options) {
    const std::size_t d = EditDistance(word, o);
    if (d < bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  return best.empty() ? "" : " (did you mean " + Quote(best) + "?)";
}

std::vector<std::string> FieldNames(const TypeInfo& t) {
  std::vector<std::string> out;
  t.ForEachField([&](const FieldInfo& f) { out.push_back(f.name); });
  return out;
}

std::vector<std::string> ComponentTypeNames() {
  std::vector<std::string> out;
  for (const TypeInfo* t : TypeRegistry::All())
    if (!t->isGameObject() && !t->isAbstract()) out.push_back(t->name());
  return out;
}

std::string MethodList(const TypeInfo& t) {
  std::string out;
  for (const TypeInfo* k = &t; k; k = k->base())
    for (const MethodInfo& m : k->ownMethods()) out += (out.empty() ? "" : ", ") + m.name;
  return out.empty() ? "none" : out;
}

Component* FirstComponentOf(const GameObject& g, const TypeInfo& type) {
  for (const auto& c : g.components())
    if (!c->isDestroyed() && c->Type().IsA(type)) return c.get();
  return nullptr;
}

bool ReadFloat(const Json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d)) return false;
  out = static_cast<float>(d);
  return true;
}

template <int N>
bool ReadVec(const Json& v, glm::vec<N, float, glm::defaultp>& out) {
  if (!v.is_array() || v.size() != N) return false;
  glm::vec<N, float, glm::defaultp> r;
  for (int i = 0; i < N; ++i)
    if (!ReadFloat(v[static_cast<std::size_t>(i)], r[i])) return false;
  out = r;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadColour(const Json& v, Vec4& out) {
  if (ReadVec<4>(v, out)) return true;
  if (!v.is_string()) return false;
  const std::string s = v.get<std::string>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float c[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = Vec4(c[0], c[1], c[2], c[3]);
  return true;
}

// A prefab file's top level holds "root" and designers' notes only.
void PrefabKeyFaults(const Json& doc, const std::string& label, Diagnostics& diag) {
  if (!doc.is_object()) return;
  for (auto k = doc.begin(); k != doc.end(); ++k)
    if (k.key() != "root" && !IsNote(k.key()))
      diag.Add(label, JsonPointer("", k.key()), "unknown key " + Quote(k.key()) + " (a prefab file has \"root\")");
}

// A parsed prefab file, read once per loader.
struct Doc {
  std::string label;
  std::unique_ptr<Json> json;  // null when unreadable or malformed
  Diagnostics faults;
};

// The ids written in one file (for a placed prefab: that placement). "@" is `root` inside a prefab.
struct Namespace {
  std::string label;
  std::unordered_map<std::string, Handle> ids;
  std::unordered_map<std::string, std::string> idPointer;  // where each id was written
  Handle root;
};

// How "@..." resolves at one place: the file's ids, and what "@" alone means there.
struct Scope {
  Namespace* ns = nullptr;
  bool hasRoot = false;  // "@" means `root` (a set key), else ns->root
  Handle root;
  Handle Root() const { return hasRoot ? root : ns->root; }
};

struct Where {
  const std::string& label;
  const std::string& ptr;
};

enum class Want { Object, Transform, Component, ActionTarget };

struct Resolved {
  Handle handle;
  GameObject* object = nullptr;
  Component* component = nullptr;
};

}  // namespace

struct SceneLoader::Impl {
  World& world;
  const BuildSettings& build;
  std::map<std::string, std::unique_ptr<Doc>, std::less<>> docs;  // by data-relative path
  struct TemplateEntry {
    Handle root;
    Diagnostics faults;
    bool ok = true;
  };
  std::map<std::string, TemplateEntry, std::less<>> templates;

  Impl(World& w, const BuildSettings& b) : world(w), build(b) {}

  std::string Label(std::string_view rel) const { return world.dataRoot() + "/" + std::string(rel); }
  Doc& GetDoc(const std::string& rel);
  GameObject* LoadTemplate(const std::string& rel, Diagnostics& diag);
  std::string RelativeToData(const std::string& path) const;
  // Every fault of a scene text, or with `prefabToo` of a prefab text when it is one (`rel`: its
  // data-relative path, for prefab cycles).
  bool Check(std::string_view text, const std::string& label, const std::string& rel, bool prefabToo,
             Diagnostics& diag);
};

namespace {

// One pass over a file: makes its objects and components, then sets every field.
class Build {
 public:
  Build(SceneLoader::Impl& impl, Diagnostics& diag, Scene& scene) : impl_(impl), diag_(diag), scene_(scene) {}

  void SceneObjects(const Json& doc, const std::string& label) {
    Namespace& ns = NewNamespace(label);
    if (!doc.is_object()) {
      Report(label, "", "a scene file is an object: {\"objects\": [...]}");
      return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      if (IsNote(it.key())) continue;
      if (it.key() != "objects") Report(label, JsonPointer("", it.key()), "unknown key " + Quote(it.key()) + " (a scene file has \"objects\")");
    }
    auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) {
      Report(label, "/objects", "expected the list of the scene's objects");
      return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      if (GameObject* g = MakeObject((*it)[i], JsonPointer("/objects", i), label, ns, nullptr, 0)) roots_.push_back(g->handle());
    }
  }

  // A prefab file's root as a fresh placement of its own.
  GameObject* PrefabRoot(const Json& doc, const std::string& label, const std::string& rel) {
    Namespace& ns = NewNamespace(label);
    stack_.push_back(rel);
    GameObject* g = MakeObject(doc["root"], "/root", label, ns, nullptr, 0);
    stack_.pop_back();
    if (g) {
      ns.root = g->handle();
      roots_.push_back(g->handle());
    }
    return g;
  }

  void RunJobs();
  // The scene checks of the components made, once every field is set (scene files only).
  void RunChecks(const std::string& sceneLabel);
  void DestroyAll() {
    for (Handle h : roots_)
      if (auto* g = static_cast<GameObject*>(Object::Resolve(h))) impl_.world.DestroyImmediate(*g);
    roots_.clear();
  }
  const std::vector<Handle>& roots() const { return roots_; }

 private:
  struct Job {
    Handle target;          // component, or for a set job the placement root
    const Json* fields;     // the component's object, or the set entry's value
    std::string ptr;
    std::string label;
    Scope scope;            // for values
    bool isSet = false;
    std::string setKey;     // "@door/hinge:Animator"
    Scope keyScope;
  };

  void Report(const std::string& label, const std::string& ptr, std::string message) {
    diag_.Add(label, ptr, std::move(message));
  }

  Namespace& NewNamespace(const std::string& label) {
    namespaces_.push_back(std::make_unique<Namespace>());
    namespaces_.back()->label = label;
    return *namespaces_.back();
  }

  GameObject* MakeObject(const Json& def, const std::string& ptr, const std::string& label, Namespace& ns,
                     Transform* parent, int depth);
  GameObject* Placement(const Json& def, const std::string& ptr, const std::string& label, Namespace& ns,
                        Transform* parent, int depth);
  bool RegisterId(const Json& def, const std::string& ptr, const std::string& label, Namespace& ns, GameObject& g);
  bool ObjectProperty(GameObject& g, const std::string& key, const Json& v, const std::string& ptr,
                      const std::string& label);
  void Components(GameObject& g, const Json& list, const std::string& ptr, const std::string& label, Namespace& ns);
  void Children(GameObject& g, const Json& list, const std::string& ptr, const std::string& label, Namespace& ns,
                int depth);

  void ComponentFields(Component& c, const Json& fields, const Where& w, const Scope& scope, bool isSet);
  void SetEntry(const Job& job);
  bool Value(const ValueType& t, void* addr, const Json& v, const Where& w, const Scope& scope);
  bool Actions(ActionList& list, const Json& v, const Where& w, const Scope& scope);
  bool Resolve(const std::string& text, Want want, const TypeInfo* type, const Where& w, const Scope& scope,
               Resolved& out);
  GameObject* FindPath(std::string_view path, const Scope& scope) const;

  SceneLoader::Impl& impl_;
  Diagnostics& diag_;
  Scene& scene_;
  std::vector<std::unique_ptr<Namespace>> namespaces_;
  std::vector<Job> jobs_;
  std::unordered_map<std::uint64_t, std::string> idOf_;  // each object's id in its own file
  std::vector<std::string> stack_;                       // prefabs being placed, outermost first
  std::vector<Handle> roots_;
  struct Checked {
    Handle component;
    std::string label, ptr;  // where the component was written
  };
  std::vector<Checked> checked_;
};

bool Build::RegisterId(const Json& def, const std::string& ptr, const std::string& label, Namespace& ns,
                       GameObject& g) {
  auto it = def.find("id");
  if (it == def.end()) return true;
  const std::string ip = JsonPointer(ptr, "id");
  if (!it->is_string() || it->get<std::string>().empty()) {
    Report(label, ip, "expected a non-empty id, got " + std::string(Got(*it)));
    return false;
  }
  const std::string id = it->get<std::string>();
  if (id.find_first_of("/:@") != std::string::npos) {
    Report(label, ip, "id " + Quote(id) + " may not contain '/', ':' or '@'");
    return false;
  }
  if (ns.ids.count(id)) {
    Report(label, ip, "duplicate id " + Quote(id) + " (first at " + ns.idPointer[id] + ")");
    return false;
  }
  ns.ids[id] = g.handle();
  ns.idPointer[id] = ptr;
  idOf_[Key(g.handle())] = id;
  return true;
}

bool Build::ObjectProperty(GameObject& g, const std::string& key, const Json& v, const std::string& ptr,
                           const std::string& label) {
  const std::string p = JsonPointer(ptr, key);
  const BuildSettings& build = impl_.build;
  if (key == "name") {
    if (v.is_string()) g.SetName(v.get<std::string>());
    else Report(label, p, "expected text, got " + std::string(Got(v)));
  } else if (key == "tag") {
    if (!v.is_string()) Report(label, p, "expected a tag name, got " + std::string(Got(v)));
    else if (!build.HasTag(v.get<std::string>()))
      Report(label, p, "unknown tag " + Quote(v.get<std::string>()) + " (tags are listed in build.json)");
    else g.SetTag(v.get<std::string>());
  } else if (key == "layer") {
    const int index = v.is_string() ? build.LayerIndex(v.get<std::string>()) : -1;
    if (!v.is_string()) Report(label, p, "expected a layer name, got " + std::string(Got(v)));
    else if (index < 0) Report(label, p, "unknown layer " + Quote(v.get<std::string>()) + " (layers are listed in build.json)");
    else g.SetLayer(index);
  } else if (key == "active") {
    if (v.is_boolean()) g.SetActive(v.get<bool>());
    else Report(label, p, "expected true or false, got " + std::string(Got(v)));
  } else if (key == "position") {
    Vec3 pos;
    if (ReadVec<3>(v, pos)) g.transform().SetLocalPosition(pos);
    else Report(label, p, "expected a position [x, y, z], got " + std::string(Got(v)));
  } else if (key == "rotation") {
    Vec3 deg;
    if (ReadVec<3>(v, deg)) g.transform().SetLocalRotation(math::Euler(deg));
    else Report(label, p, "expected Euler angles [x, y, z] in degrees, got " + std::string(Got(v)));
  } else if (key == "scale") {
    Vec3 s;
    float u = 0.0f;
    if (ReadVec<3>(v, s)) g.transform().SetLocalScale(s);
    else if (ReadFloat(v, u)) g.transform().SetLocalScale(Vec3(u));
    else Report(label, p, "expected a scale [x, y, z] or one number, got " + std::string(Got(v)));
  } else {
    return false;
  }
  return true;
}

GameObject* Build::MakeObject(const Json& def, const std::string& ptr, const std::string& label, Namespace& ns,
                          Transform* parent, int depth) {
  if (!def.is_object()) {
    Report(label, ptr, "expected an object, got " + std::string(Got(def)));
    return nullptr;
  }
  if (depth > MAX_DEPTH) {
    Report(label, ptr, "objects nested more than 64 deep");
    return nullptr;
  }
  if (def.contains("prefab")) return Placement(def, ptr, label, ns, parent, depth);

  std::string name = "GameObject";
  if (auto it = def.find("id"); it != def.end() && it->is_string()) name = it->get<std::string>();
  GameObject& g = impl_.world.CreateObject(name, parent, parent ? nullptr : &scene_);
  RegisterId(def, ptr, label, ns, g);
  for (auto it = def.begin(); it != def.end(); ++it) {
    const std::string& key = it.key();
    if (key == "id" || key == "components" || key == "children" || IsNote(key)) continue;
    if (ObjectProperty(g, key, it.value(), ptr, label)) continue;
    if (key == "set") Report(label, JsonPointer(ptr, key), "\"set\" only goes with \"prefab\"");
    else
      Report(label, JsonPointer(ptr, key),
             "unknown key " + Quote(key) + " on an object" +
                 DidYouMean(key, {"id", "name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                                  "children", "prefab"}));
  }
  if (auto it = def.find("components"); it != def.end()) Components(g, *it, JsonPointer(ptr, "components"), label, ns);
  if (auto it = def.find("children"); it != def.end()) Children(g, *it, JsonPointer(ptr, "children"), label, ns, depth);
  return &g;
}

void Build::Components(GameObject& g, const Json& list, const std::string& ptr, const std::string& label,
                       Namespace& ns) {
  if (!list.is_array()) {
    Report(label, ptr, "expected a list of components, got " + std::string(Got(list)));
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    const std::string cp = JsonPointer(ptr, i);
    if (!c.is_object()) {
      Report(label, cp, "expected a component {\"type\": ...}, got " + std::string(Got(c)));
      continue;
    }
    // "component" names the type instead of "type" when the type has a field called "type" (Light).
    const char* typeKey = c.contains("component") ? "component" : "type";
    auto t = c.find(typeKey);
    if (t == c.end() || !t->is_string()) {
      Report(label, JsonPointer(cp, typeKey), "a component needs its \"type\"");
      continue;
    }
    const std::string typeName = t->get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || type->isGameObject()) {
      Report(label, JsonPointer(cp, typeKey), "unknown component type " + Quote(typeName) + DidYouMean(typeName, ComponentTypeNames()));
      continue;
    }
    if (type->isAbstract()) {
      Report(label, JsonPointer(cp, typeKey), Quote(typeName) + " cannot be added: it is only a base of other types");
      continue;
    }
    Component* comp = g.AddComponent(*type);
    if (type->check()) checked_.push_back(Checked{comp->handle(), label, cp});
    if (auto e = c.find("enabled"); e != c.end()) {
      if (e->is_boolean()) comp->SetEnabled(e->get<bool>());
      else Report(label, JsonPointer(cp, "enabled"), "expected true or false, got " + std::string(Got(*e)));
    }
    Job job;
    job.target = comp->handle();
    job.fields = &c;
    job.ptr = cp;
    job.label = label;
    job.scope.ns = &ns;
    jobs_.push_back(std::move(job));
  }
}

void Build::Children(GameObject& g, const Json& list, const std::string& ptr, const std::string& label,
                     Namespace& ns, int depth) {
  if (!list.is_array()) {
    Report(label, ptr, "expected a list of child objects, got " + std::string(Got(list)));
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) MakeObject(list[i], JsonPointer(ptr, i), label, ns, &g.transform(), depth + 1);
}

GameObject* Build::Placement(const Json& def, const std::string& ptr, const std::string& label, Namespace& ns,
                             Transform* parent, int depth) {
  const Json& pv = def["prefab"];
  const std::string pp = JsonPointer(ptr, "prefab");
  if (!pv.is_string()) {
    Report(label, pp, "expected a prefab path, got " + std::string(Got(pv)));
    return nullptr;
  }
  const std::string rel = pv.get<std::string>();
  std::string file, error;
  if (!ResolveDataPath(impl_.world.dataRoot(), rel, file, error)) {
    Report(label, pp, error);
    return nullptr;
  }
  for (std::size_t i = 0; i < stack_.size(); ++i) {
    if (stack_[i] != rel) continue;
    std::string chain;
    for (std::size_t k = i; k < stack_.size(); ++k) chain += stack_[k] + " -> ";
    Report(label, pp, "prefab cycle: " + chain + rel);
    return nullptr;
  }
  Doc& doc = impl_.GetDoc(rel);
  if (!doc.json) {
    if (doc.faults.empty()) Report(label, pp, "no prefab file " + Quote(file));
    diag_.Append(doc.faults);
    return nullptr;
  }
  diag_.Append(doc.faults);
  // The prefab's own objects, in a namespace of their own: "@..." inside it points into this placement.
  Namespace& inner = NewNamespace(doc.label);
  stack_.push_back(rel);
  GameObject* g = MakeObject((*doc.json)["root"], "/root", doc.label, inner, parent, depth + 1);
  stack_.pop_back();
  if (!g) return nullptr;
  inner.root = g->handle();
  RegisterId(def, ptr, label, ns, *g);
  for (auto it = def.begin(); it != def.end(); ++it) {
    const std::string& key = it.key();
    if (key == "id" || key == "prefab" || key == "set" || key == "components" || key == "children" || IsNote(key)) continue;
    if (!ObjectProperty(*g, key, it.value(), ptr, label))
      Report(label, JsonPointer(ptr, key), "unknown key " + Quote(key) + " on a prefab placement");
  }
  if (auto it = def.find("components"); it != def.end()) Components(*g, *it, JsonPointer(ptr, "components"), label, ns);
  if (auto it = def.find("children"); it != def.end()) Children(*g, *it, JsonPointer(ptr, "children"), label, ns, depth);
  if (auto it = def.find("set"); it != def.end()) {
    const std::string sp = JsonPointer(ptr, "set");
    if (!it->is_object()) {
      Report(label, sp, "expected {\"@id:Type\": {field: value}} overrides, got " + std::string(Got(*it)));
    } else {
      for (auto s = it->begin(); s != it->end(); ++s) {
        if (IsNote(s.key())) continue;
        Job job;
        job.isSet = true;
        job.target = g->handle();
        job.fields = &s.value();
        job.ptr = JsonPointer(sp, s.key());
        job.label = label;
        job.scope.ns = &ns;
        job.setKey = s.key();
        job.keyScope.ns = &ns;
        job.keyScope.hasRoot = true;
        job.keyScope.root = g->handle();
        jobs_.push_back(std::move(job));
      }
    }
  }
  return g;
}

// The loader's answers to a component's scene check.
class FileSceneCheck final : public SceneCheck {
 public:
  FileSceneCheck(const SceneLoader::Impl& impl, Diagnostics& diag, const std::string& sceneLabel)
      : impl_(impl), diag_(diag) {
    const std::string rel = DataRelativePath(impl.world.dataRoot(), sceneLabel);
    const int index = rel.empty() ? -1 : impl.build.SceneIndexOfFile(rel);
    isBuild_ = index >= 0;
    name_ = isBuild_ ? impl.build.scenes()[static_cast<std::size_t>(index)].name
                     : std::filesystem::path(sceneLabel).stem().string();
  }
  void Begin(const std::string& label, const std::string& ptr) {
    label_ = &label;
    ptr_ = &ptr;
  }
  const std::string& sceneName() const override { return name_; }
  bool isBuildScene() const override { return isBuild_; }
  bool SceneExists(std::string_view name, std::string& error) const override {
    std::string file;
    int index = -1;
    return impl_.build.ResolveScene(impl_.world.dataRoot(), name, file, index, error);
  }
  void Fault(std::string_view field, std::string message) override {
    diag_.Add(*label_, *ptr_ + std::string(field), std::move(message));
  }

 private:
  const SceneLoader::Impl& impl_;
  Diagnostics& diag_;
  std::string name_;
  bool isBuild_ = false;
  const std::string* label_ = nullptr;
  const std::string* ptr_ = nullptr;
};

void Build::RunChecks(const std::string& sceneLabel) {
  if (checked_.empty()) return;
  FileSceneCheck check(impl_, diag_, sceneLabel);
  for (const Checked& c : checked_) {
    auto* comp = static_cast<Component*>(Object::Resolve(c.component));
    if (!comp) continue;
    check.Begin(c.label, c.ptr);
    comp->Type().check()(*comp, check);
  }
}

void Build::RunJobs() {
  // Index loop: a template read while setting a field runs a build of its own, never appends here.
  for (std::size_t i = 0; i < jobs_.size(); ++i) {
    const Job& job = jobs_[i];
    if (job.isSet) {
      SetEntry(job);
      continue;
    }
    auto* c = static_cast<Component*>(Object::Resolve(job.target));
    if (!c) continue;
    ComponentFields(*c, *job.fields, Where{job.label, job.ptr}, job.scope, false);
  }
}

void Build::ComponentFields(Component& c, const Json& fields, const Where& w, const Scope& scope, bool isSet) {
  const TypeInfo& type = c.Type();
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const std::string& key = it.key();
    if (IsNote(key) || key == "enabled") {
      if (key == "enabled" && isSet) {
        if (it->is_boolean()) c.SetEnabled(it->get<bool>());
        else Report(w.label, JsonPointer(w.ptr, key), "expected true or false, got " + std::string(Got(*it)));
      }
      continue;
    }
    if (!isSet && key == (fields.contains("component") ? "component" : "type")) continue;
    const std::string fp = JsonPointer(w.ptr, key);
    const FieldInfo* f = type.FindField(key);
    if (!f) {
      Report(w.label, fp, Quote(type.name()) + " has no field " + Quote(key) + DidYouMean(key, FieldNames(type)));
      continue;
    }
    Value(*f->type, f->address(&c), it.value(), Where{w.label, fp}, scope);
  }
}

void Build::SetEntry(const Job& job) {
  auto* placement = static_cast<GameObject*>(Object::Resolve(job.target));
  if (!placement) return;
  const Where w{job.label, job.ptr};
  if (job.setKey.empty() || job.setKey[0] != '@') {
    Report(job.label, job.ptr, "an override key is a reference into the placement, such as \"@door:LockStation\"");
    return;
  }
  Resolved r;
  if (!Resolve(job.setKey, Want::ActionTarget, nullptr, w, job.keyScope, r)) return;
  if (!r.object->transform().IsChildOf(placement->transform())) {
    Report(job.label, job.ptr, Quote(job.setKey) + " is not inside this placement");
    return;
  }
  if (!job.fields->is_object()) {
    Report(job.label, job.ptr, "expected {field: value} overrides, got " + std::string(Got(*job.fields)));
    return;
  }
  if (r.component) {
    ComponentFields(*r.component, *job.fields, w, job.scope, true);
    return;
  }
  for (auto it = job.fields->begin(); it != job.fields->end(); ++it) {
    if (IsNote(it.key())) continue;
    if (!ObjectProperty(*r.object, it.key(), it.value(), job.ptr, job.label))
      Report(job.label, JsonPointer(job.ptr, it.key()),
            "an object override sets name, tag, layer, active, position, rotation or scale; " + Quote(it.key()) +
                " is none of them (write \"" + job.setKey + ":Type\" for a component)");
  }
}

bool Build::Value(const ValueType& t, void* addr, const Json& v, const Where& w, const Scope& scope) {
  auto fail = [&](const std::string& expected) {
    Report(w.label, w.ptr, "expected " + expected + ", got " + Got(v));
    return false;
  };
  switch (t.kind) {
    case ValueKind::Int: {
      double d = 0.0;
      if (v.is_number_integer() || v.is_number_unsigned()) d = v.get<double>();
      else if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()) d = v.get<double>();
      else return fail("an integer");
      if (d < std::numeric_limits<std::int32_t>::min() || d > std::numeric_limits<std::int32_t>::max())
        return fail("an integer in the 32-bit range");
      *static_cast<int*>(addr) = static_cast<int>(d);
      return true;
    }
    case ValueKind::Float:
      if (!ReadFloat(v, *static_cast<float*>(addr))) return fail("a number");
      return true;
    case ValueKind::Bool:
      if (!v.is_boolean()) return fail("true or false");
      *static_cast<bool*>(addr) = v.get<bool>();
      return true;
    case ValueKind::String:
      if (!v.is_string()) return fail("text");
      *static_cast<std::string*>(addr) = v.get<std::string>();
      return true;
    case ValueKind::Vec2:
      if (!ReadVec<2>(v, *static_cast<Vec2*>(addr))) return fail("[x, y]");
      return true;
    case ValueKind::Vec3:
      if (!ReadVec<3>(v, *static_cast<Vec3*>(addr))) return fail("[x, y, z]");
      return true;
    case ValueKind::Vec4:
      if (!ReadColour(v, *static_cast<Vec4*>(addr))) return fail("a colour \"#rrggbb\" or [r, g, b, a]");
      return true;
    case ValueKind::Quat: {
      Vec3 deg;
      if (!ReadVec<3>(v, deg)) return fail("Euler angles [x, y, z] in degrees");
      *static_cast<Quat*>(addr) = math::Euler(deg);
      return true;
    }
    case ValueKind::Curve: {
      Curve& curve = *static_cast<Curve*>(addr);
      if (v.is_string()) {
        if (!Curve::FromName(v.get<std::string>(), curve)) {
          Report(w.label, w.ptr, "unknown curve " + Quote(v.get<std::string>()) +
                                    " (linear, easeInOut, easeIn, easeOut, one, zero, or a list of keys)");
          return false;
        }
        return true;
      }
      if (!v.is_array()) return fail("a curve name or a list of [time, value, inSlope, outSlope] keys");
      std::vector<CurveKey> keys;
      for (std::size_t i = 0; i < v.size(); ++i) {
        const Json& k = v[i];
        CurveKey key;
        const bool ok = k.is_array() && (k.size() == 2 || k.size() == 4) && ReadFloat(k[0], key.time) &&
                        ReadFloat(k[1], key.value) &&
                        (k.size() == 2 || (ReadFloat(k[2], key.inSlope) && ReadFloat(k[3], key.outSlope)));
        if (!ok) {
          Report(w.label, JsonPointer(w.ptr, i), "expected a key [time, value] or [time, value, inSlope, outSlope], got " +
                                                    std::string(Got(k)));
          return false;
        }
        keys.push_back(key);
      }
      curve = Curve(std::move(keys));
      return true;
    }
    case ValueKind::Ease:
      if (!v.is_string()) return fail("an easing name such as \"OutQuad\"");
      if (!EaseFromName(v.get<std::string>(), *static_cast<Ease*>(addr))) {
        Report(w.label, w.ptr, "unknown easing " + Quote(v.get<std::string>()) + " (Linear, InSine, OutQuad, InOutBack, ...)");
        return false;
      }
      return true;
    case ValueKind::LayerMask: {
      LayerMask mask;
      if (v.is_string() && v.get<std::string>() == "Everything") mask = LayerMask::Everything();
      else if (v.is_string() && v.get<std::string>() == "Nothing") mask = LayerMask{};
      else if (!v.is_array()) return fail("a list of layer names");
      else {
        for (std::size_t i = 0; i < v.size(); ++i) {
          const int layer = v[i].is_string() ? impl_.build.LayerIndex(v[i].get<std::string>()) : -1;
          if (layer < 0) {
            Report(w.label, JsonPointer(w.ptr, i),
                  v[i].is_string() ? "unknown layer " + Quote(v[i].get<std::string>()) + " (layers are listed in build.json)"
                                   : "expected a layer name, got " + std::string(Got(v[i])));
            return false;
          }
          mask.value |= 1u << layer;
        }
      }
      *static_cast<LayerMask*>(addr) = mask;
      return true;
    }
    case ValueKind::Enum: {
      std::string names;
      for (const auto& [name, value] : t.enumValues) names += (names.empty() ? "" : ", ") + name;
      if (!v.is_string()) return fail("one of " + names);
      for (const auto& [name, value] : t.enumValues) {
        if (name == v.get<std::string>()) {
          t.setEnum(addr, value);
          return true;
        }
      }
      Report(w.label, w.ptr, "unknown choice " + Quote(v.get<std::string>()) + " (one of " + names + ")");
      return false;
    }
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef: {
      if (v.is_null()) {
        t.setHandle(addr, Handle{});
        return true;
      }
      if (!v.is_string()) return fail("a reference \"@id\", \"@id:Type\" or a prefab path");
      const Want want = t.kind == ValueKind::ObjectRef      ? Want::Object
                        : t.kind == ValueKind::TransformRef ? Want::Transform
                                                            : Want::Component;
      Resolved r;
      if (!Resolve(v.get<std::string>(), want, t.kind == ValueKind::ComponentRef ? &t.target() : nullptr, w, scope, r))
        return false;
      t.setHandle(addr, r.handle);
      return true;
    }
    case ValueKind::ActionList:
      return Actions(*static_cast<ActionList*>(addr), v, w, scope);
    case ValueKind::List:
    case ValueKind::Array: {
      if (!v.is_array()) return fail("a list");
      if (t.kind == ValueKind::Array && v.size() > t.size(addr))
        return fail("a list of at most " + std::to_string(t.size(addr)) + " entries");
      if (t.kind == ValueKind::List) t.resize(addr, v.size());
      bool ok = true;
      for (std::size_t i = 0; i < v.size(); ++i)
        ok = Value(*t.element, t.at(addr, i), v[i], Where{w.label, JsonPointer(w.ptr, i)}, scope) && ok;
      return ok;
    }
    case ValueKind::Struct: {
      if (!v.is_object()) return fail("an object of fields");
      bool ok = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (IsNote(it.key())) continue;
        const std::string fp = JsonPointer(w.ptr, it.key());
        const FieldInfo* f = nullptr;
        for (const FieldInfo& sf : t.fields)
          if (sf.name == it.key()) f = &sf;
        if (!f) {
          std::string names;
          for (const FieldInfo& sf : t.fields) names += (names.empty() ? "" : ", ") + sf.name;
          Report(w.label, fp, "no field " + Quote(it.key()) + " here (fields: " + names + ")");
          ok = false;
          continue;
        }
        ok = Value(*f->type, f->address(addr), it.value(), Where{w.label, fp}, scope) && ok;
      }
      return ok;
    }
  }
  return false;
}

bool Build::Actions(ActionList& list, const Json& v, const Where& w, const Scope& scope) {
  if (!v.is_array()) {
    Report(w.label, w.ptr, "expected a list of actions {\"target\", \"method\", \"args\"}, got " + std::string(Got(v)));
    return false;
  }
  list.Clear();
  bool ok = true;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Json& a = v[i];
    const std::string ap = JsonPointer(w.ptr, i);
    if (!a.is_object() || !a.contains("target") || !a.contains("method")) {
      Report(w.label, ap, "an action is {\"target\": \"@id:Type\", \"method\": \"Name\", \"args\": [...]}");
      ok = false;
      continue;
    }
    bool bad = false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (it.key() != "target" && it.key() != "method" && it.key() != "args" && !IsNote(it.key())) {
        Report(w.label, JsonPointer(ap, it.key()), "unknown key " + Quote(it.key()) + " in an action");
        bad = true;
      }
    }
    const std::string tp = JsonPointer(ap, "target"), mp = JsonPointer(ap, "method"), gp = JsonPointer(ap, "args");
    if (!a["target"].is_string()) {
      Report(w.label, tp, "expected a reference \"@id\" or \"@id:Type\", got " + std::string(Got(a["target"])));
      ok = false;
      continue;
    }
    if (!a["method"].is_string()) {
      Report(w.label, mp, "expected a method name, got " + std::string(Got(a["method"])));
      ok = false;
      continue;
    }
    const std::string target = a["target"].get<std::string>(), method = a["method"].get<std::string>();
    Resolved r;
    if (!Resolve(target, Want::ActionTarget, nullptr, Where{w.label, tp}, scope, r)) {
      ok = false;
      continue;
    }
    const MethodInfo* m = nullptr;
    Handle targetHandle;
    if (r.component) {
      m = r.component->Type().FindMethod(method);
      targetHandle = r.component->handle();
      if (!m) {
        Report(w.label, mp, Quote(r.component->Type().name()) + " has no method " + Quote(method) + " (it has: " +
                               MethodList(r.component->Type()) + ")");
        ok = false;
        continue;
      }
    } else {
      m = TypeRegistry::GameObjectType().FindMethod(method);
      targetHandle = r.object->handle();
      for (std::size_t k = 0; !m && k < r.object->components().size(); ++k) {
        Component* c = r.object->components()[k].get();
        if ((m = c->Type().FindMethod(method))) targetHandle = c->handle();
      }
      if (!m) {
        Report(w.label, mp, "neither " + Quote(target) + " nor its components have a method " + Quote(method));
        ok = false;
        continue;
      }
    }
    // The argument.
    const Json* arg = nullptr;
    std::size_t argCount = 0;
    if (a.contains("args")) {
      if (!a["args"].is_array()) {
        Report(w.label, gp, "expected a list of arguments, got " + std::string(Got(a["args"])));
        ok = false;
        continue;
      }
      argCount = a["args"].size();
      if (argCount > 0) arg = &a["args"][0];
    }
    const std::size_t wanted = m->arg == ArgKind::None ? 0 : 1;
    if (argCount != wanted) {
      Report(w.label, gp, Quote(method) + (wanted == 0 ? " takes no argument" : std::string(" takes one ") + ArgKindName(m->arg) + " argument") +
                             ", got " + std::to_string(argCount));
      ok = false;
      continue;
    }
    Action action;
    action.target = targetHandle;
    action.method = m;
    if (arg) {
      const std::string argPtr = JsonPointer(gp, 0);
      const Where aw{w.label, argPtr};
      auto argFail = [&](const char* expected) {
        Report(w.label, argPtr, Quote(method) + " takes " + expected + ", got " + Got(*arg));
        bad = true;
      };
      switch (m->arg) {
        case ArgKind::Int:
          if ((arg->is_number_unsigned() && arg->get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()) ||
              (arg->is_number_integer() && !arg->is_number_unsigned() &&
               arg->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
               arg->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()))
            action.arg.i = arg->get<int>();
          else argFail("an integer");
          break;
        case ArgKind::Float:
          if (!ReadFloat(*arg, action.arg.f)) argFail("a number");
          break;
        case ArgKind::Bool:
          if (arg->is_boolean()) action.arg.b = arg->get<bool>();
          else argFail("true or false");
          break;
        case ArgKind::String:
          if (arg->is_string()) action.arg.s = arg->get<std::string>();
          else argFail("text");
          break;
        case ArgKind::Reference: {
          if (arg->is_null()) break;
          if (!arg->is_string()) {
            argFail("a reference");
            break;
          }
          const Want want = m->refKind == RefKind::GameObject  ? Want::Object
                            : m->refKind == RefKind::Transform ? Want::Transform
                                                               : Want::Component;
          const TypeInfo* type = m->refKind == RefKind::Component && m->refTarget ? m->refTarget() : nullptr;
          Resolved ar;
          if (Resolve(arg->get<std::string>(), want, type, aw, scope, ar)) action.arg.ref = ar.handle;
          else bad = true;
          break;
        }
        case ArgKind::None: break;
      }
    }
    if (bad) {
      ok = false;
      continue;
    }
    list.Add(std::move(action));
  }
  return ok;
}

GameObject* Build::FindPath(std::string_view path, const Scope& scope) const {
  std::size_t start = 0;
  GameObject* at = nullptr;
  std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  if (first.empty()) {
    at = static_cast<GameObject*>(Object::Resolve(scope.Root()));
  } else {
    auto it = scope.ns->ids.find(std::string(first));
    if (it != scope.ns->ids.end()) at = static_cast<GameObject*>(Object::Resolve(it->second));
  }
  if (slash == std::string_view::npos) return at;
  start = slash + 1;
  while (at) {
    slash = path.find('/', start);
    const std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    GameObject* next = nullptr;
    for (Transform* child : at->transform().children()) {
      auto it = idOf_.find(Key(child->gameObject().handle()));
      if (it != idOf_.end() && it->second == seg) {
        next = &child->gameObject();
        break;
      }
    }
    at = next;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return at;
}

bool Build::Resolve(const std::string& text, Want want, const TypeInfo* type, const Where& w, const Scope& scope,
                    Resolved& out) {
  if (text.empty()) {
    Report(w.label, w.ptr, "empty reference (use null for none)");
    return false;
  }
  const bool local = text[0] == '@';
  const std::string body = local ? text.substr(1) : text;
  const std::size_t colon = body.find(':');
  const std::string path = body.substr(0, colon);
  const std::string typeName = colon == std::string::npos ? "" : body.substr(colon + 1);
  GameObject* object = nullptr;
  if (local) {
    if (path.empty() && !scope.hasRoot && !scope.ns->root) {
      Report(w.label, w.ptr, "'@' alone means the prefab's root and only works inside a prefab file");
      return false;
    }
    object = FindPath(path, scope);
    if (!object) {
      Report(w.label, w.ptr, "dangling reference " + Quote("@" + path) + ": no object with that id in this file");
      return false;
    }
  } else {
    std::string file, error;
    if (!ResolveDataPath(impl_.world.dataRoot(), path, file, error)) {
      Report(w.label, w.ptr, "bad template path: " + error);
      return false;
    }
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
      Report(w.label, w.ptr, "no prefab file " + Quote(file) + " (references inside this file start with '@')");
      return false;
    }
    object = impl_.LoadTemplate(path, diag_);
    if (!object) return false;  // its faults are listed under the prefab's own name
  }
  Component* comp = nullptr;
  if (colon != std::string::npos) {
    const TypeInfo* named = TypeRegistry::Find(typeName);
    if (!named || named->isGameObject()) {
      Report(w.label, w.ptr, "unknown component type " + Quote(typeName));
      return false;
    }
    comp = FirstComponentOf(*object, *named);
    if (!comp) {
      Report(w.label, w.ptr, Quote(text.substr(0, text.size() - typeName.size() - 1)) + " has no " + typeName + " component");
      return false;
    }
  }
  out.object = object;
  out.component = comp;
  switch (want) {
    case Want::Object:
    case Want::Transform:
      if (comp) {
        Report(w.label, w.ptr, "expected an object reference, got the component reference " + Quote(text) +
                                  " (drop \":" + typeName + "\")");
        return false;
      }
      out.handle = object->handle();
      return true;
    case Want::Component:
      if (!type) {
        out.handle = comp ? comp->handle() : object->handle();
        return true;
      }
      if (comp && !comp->Type().IsA(*type)) {
        Report(w.label, w.ptr, Quote(text) + " is a " + comp->Type().name() + ", not a " + type->name());
        return false;
      }
      if (!comp) comp = FirstComponentOf(*object, *type);
      if (!comp) {
        Report(w.label, w.ptr, Quote(text) + " has no " + type->name() + " component");
        return false;
      }
      out.component = comp;
      out.handle = comp->handle();
      return true;
    case Want::ActionTarget:
      out.handle = comp ? comp->handle() : object->handle();
      return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Doc& SceneLoader::Impl::GetDoc(const std::string& rel) {
  auto it = docs.find(rel);
  if (it != docs.end()) return *it->second;
  auto doc = std::make_unique<Doc>();
  doc->label = Label(rel);
  std::string text;
  if (ReadTextFile(doc->label, text)) {
    doc->json = ParseJson(text, doc->label, doc->faults);
    if (doc->json) {
      const Json& j = *doc->json;
      const std::size_t before = doc->faults.size();
      if (!j.is_object() || !j.contains("root") || !j["root"].is_object())
        doc->faults.Add(doc->label, "", "a prefab file is an object {\"root\": {...}} holding one object");
      PrefabKeyFaults(j, doc->label, doc->faults);
      if (doc->faults.size() != before) doc->json.reset();
    }
  }
  Doc& out = *doc;
  docs.emplace(rel, std::move(doc));
  return out;
}

GameObject* SceneLoader::Impl::LoadTemplate(const std::string& rel, Diagnostics& diag) {
  auto it = templates.find(rel);
  if (it != templates.end()) {
    if (&diag != &it->second.faults) diag.Append(it->second.faults);
    return it->second.ok ? static_cast<GameObject*>(Object::Resolve(it->second.root)) : nullptr;
  }
  TemplateEntry& entry = templates[rel];
  Doc& doc = GetDoc(rel);
  entry.faults.Append(doc.faults);
  if (!doc.json) {
    if (entry.faults.empty()) entry.faults.Add(doc.label, "", "cannot read the file");
    entry.ok = false;
    diag.Append(entry.faults);
    return nullptr;
  }
  // Entered before its fields are set so a prefab may name itself ("spawn more of me").
  Build build(*this, entry.faults, world.templateStore());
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
  if (std::unique_ptr<Json> doc = ParseJson(text, label, found)) {
    Build check(*this, found, world.templateStore());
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
  return found.empty();
}

SceneLoader::SceneLoader(World& world, const BuildSettings& build) : impl_(std::make_unique<Impl>(world, build)) {}
SceneLoader::~SceneLoader() = default;

const std::string& SceneLoader::dataRoot() const { return impl_->world.dataRoot(); }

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
  std::unique_ptr<Json> doc = ParseJson(text, label, found);
  World& world = impl_->world;
  if (doc) {
    // First pass in the template store, where nothing runs: every fault, nothing made.
    Build check(*impl_, found, world.templateStore());
    check.SceneObjects(*doc, label);
    check.RunJobs();
    check.RunChecks(label);
    check.DestroyAll();
  }
  if (!found.empty()) {
    diag.Append(found);
    return nullptr;
  }
  Scene& scene = makeScene();
  Diagnostics late;
  world.BeginConstruction();
  Build build(*impl_, late, scene);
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
  return impl_->Check(text, label, impl_->RelativeToData(path), true, diag);
}

bool SceneLoader::CheckSceneFile(const std::string& path, const std::string& label, Diagnostics& diag) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    diag.Add(label, "", "cannot read the file");
    return false;
  }
  return impl_->Check(text, label, label, false, diag);
}

bool SceneLoader::CheckText(std::string_view text, const std::string& label, Diagnostics& diag) {
  return impl_->Check(text, label, label, true, diag);
}

}  // namespace cb
