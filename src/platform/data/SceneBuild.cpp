/*
 * Turns parsed JSON into live objects in two phases. SceneObjects or PrefabRoot walks the tree
 * first, with MakeObject, Children and Placement calling one another; the walk makes objects and
 * components, registers ids and queues a Job for each set of field values. RunJobs then works
 * through that queue, when references to objects further down the file can be resolved, and
 * RunChecks looks at the finished components. Jobs hold raw pointers into the JSON and the
 * namespaces, so both must stay in place until RunJobs returns. Faults go to the shared
 * Diagnostics and the walk carries on, so one pass can list several.
 */
#include "platform/data/SceneBuild.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/DataPath.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

namespace {

// The top object has depth 0, and depth 64 is still made. A child adds one level, and a placement
// adds one more for the prefab's root: a placement listed as a child of a top object is at 1 and
// the prefab's root at 2. The limit also bounds the recursion of MakeObject.
constexpr int MAX_DEPTH = 64;  // objects nested deeper than this (children or prefabs) are refused
// What one file may make, prefab placements counted in full: a world of ours makes a few hundred
// objects, while prefabs that place each other twice per level double with every level.
constexpr std::size_t MAX_OBJECTS = 50000;
constexpr std::size_t MAX_NAME = 256;  // characters in an id or a name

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

// The type (this one or a base) of which an object may hold only one, or null.
const TypeInfo* OnePerObjectBase(const TypeInfo& type) {
  for (const TypeInfo* t = &type; t; t = t->base())
    if (t->onePerObject()) return t;
  return nullptr;
}

}  // namespace

// refs_ goes into the constructor of values_, so the class must keep declaring refs_ before
// values_: members are initialised in declaration order.
SceneBuild::SceneBuild(SceneLoader::Impl& impl, Diagnostics& diag, Scene& scene)
    : impl_(impl), diag_(diag), scene_(scene), refs_(impl, diag), values_(impl.build, refs_, diag) {}

void SceneBuild::SceneObjects(const Json& doc, const std::string& label) {
  Namespace& ns = refs_.NewNamespace(label);
  if (!doc.is_object()) {
    Report(label, "", "a scene file is an object: {\"objects\": [...]}");
    return;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (IsNote(it.key())) continue;
    if (it.key() != "objects")
      Report(label, JsonPointer("", it.key()), "unknown key " + Quote(it.key()) + " (a scene file has \"objects\")");
  }
  auto it = doc.find("objects");
  if (it == doc.end() || !it->is_array()) {
    Report(label, "/objects", "expected the list of the scene's objects");
    return;
  }
  rootLabel_ = label;
  for (std::size_t i = 0; i < it->size(); ++i) {
    rootPtr_ = JsonPointer("/objects", i);
    if (GameObject* g = MakeObject((*it)[i], rootPtr_, label, ns, nullptr, 0))
      roots_.push_back(g->handle());
  }
}

// `doc` must already be known to hold "root", because indexing a const Json cannot add a missing
// key; both callers make sure of it first.
GameObject* SceneBuild::PrefabRoot(const Json& doc, const std::string& label, const std::string& rel) {
  Namespace& ns = refs_.NewNamespace(label);
  rootLabel_ = label;
  rootPtr_ = "/root";
  // The file counts as being placed while its root is made, so a prefab that places itself,
  // directly or through others, is reported as a cycle.
  stack_.push_back(rel);
  GameObject* g = MakeObject(doc["root"], "/root", label, ns, nullptr, 0);
  stack_.pop_back();
  if (g) {
    ns.root = g->handle();
    roots_.push_back(g->handle());
  }
  return g;
}

void SceneBuild::DestroyAll() {
  for (Handle h : roots_)
    if (auto* g = static_cast<GameObject*>(Object::Resolve(h))) impl_.world.DestroyImmediate(*g);
  roots_.clear();
}

// Records the id in `ns`; after a fault the object stays but has no entry there. A missing id is
// fine and returns true. Of two equal ids the first keeps its entry, and the second is reported
// with the pointer of the first.
bool SceneBuild::RegisterId(const Json& def, const std::string& ptr, const std::string& label, Namespace& ns,
                       GameObject& g) {
  auto it = def.find("id");
  if (it == def.end()) return true;
  const std::string ip = JsonPointer(ptr, "id");
  if (!it->is_string() || it->get<std::string>().empty()) {
    Report(label, ip, Expected("a non-empty id", *it));
    return false;
  }
  const std::string id = it->get<std::string>();
  if (id.size() > MAX_NAME) {
    Report(label, ip, "an id is at most " + std::to_string(MAX_NAME) + " characters, got " + std::to_string(id.size()));
    return false;
  }
  // These characters are the syntax of references such as "@door/hinge:Animator", so an id holding
  // one could not be told from a path.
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
  refs_.NameObject(g.handle(), id);
  return true;
}

// The result says whether `key` is an object property, not whether its value was good: a bad value
// is reported here and still returns true, so the caller does not add an unknown-key fault. Plain
// objects, placements and "set" entries on an object all come through here.
bool SceneBuild::ObjectProperty(GameObject& g, const std::string& key, const Json& v, const std::string& ptr,
                           const std::string& label) {
  const std::string p = JsonPointer(ptr, key);
  const BuildSettings& build = impl_.build;
  if (key == "name") {
    if (!v.is_string()) Report(label, p, Expected("text", v));
    else if (v.get_ref<const std::string&>().size() > MAX_NAME)
      Report(label, p, "a name is at most " + std::to_string(MAX_NAME) + " characters, got " +
                           std::to_string(v.get_ref<const std::string&>().size()));
    else g.SetName(v.get<std::string>());
  } else if (key == "tag") {
    if (!v.is_string()) Report(label, p, Expected("a tag name", v));
    else if (!build.HasTag(v.get<std::string>()))
      Report(label, p, "unknown tag " + Quote(v.get<std::string>()) + " (tags are listed in build.json)");
    else g.SetTag(v.get<std::string>());
  } else if (key == "layer") {
    const int index = v.is_string() ? build.LayerIndex(v.get<std::string>()) : -1;
    if (!v.is_string()) Report(label, p, Expected("a layer name", v));
    else if (index < 0) Report(label, p, "unknown layer " + Quote(v.get<std::string>()) + " (layers are listed in build.json)");
    else g.SetLayer(index);
  } else if (key == "active") {
    if (v.is_boolean()) g.SetActive(v.get<bool>());
    else Report(label, p, Expected("true or false", v));
  } else if (key == "position") {
    Vec3 pos;
    if (ReadVec3(v, pos)) g.transform().SetLocalPosition(pos);
    else Report(label, p, Expected("a position [x, y, z]", v));
  } else if (key == "rotation") {
    Vec3 deg;
    if (ReadVec3(v, deg)) g.transform().SetLocalRotation(math::Euler(deg));
    else Report(label, p, Expected("Euler angles [x, y, z] in degrees", v));
  } else if (key == "scale") {
    Vec3 s;
    float u = 0.0f;
    // Three numbers are tried before one, and a single number scales evenly: 2 becomes (2, 2, 2).
    if (ReadVec3(v, s)) g.transform().SetLocalScale(s);
    else if (ReadFloat(v, u)) g.transform().SetLocalScale(Vec3(u));
    else Report(label, p, Expected("a scale [x, y, z] or one number", v));
  } else {
    return false;
  }
  return true;
}

// Makes one object with all below it. Null means that nothing was made for this entry: every
// refusal comes before CreateObject, and later faults still return the object, so callers can
// ignore null without leaving a stray behind.
GameObject* SceneBuild::MakeObject(const Json& def, const std::string& ptr, const std::string& label, Namespace& ns,
                          Transform* parent, int depth) {
  if (!def.is_object()) {
    Report(label, ptr, Expected("an object", def));
    return nullptr;
  }
  if (depth > MAX_DEPTH) {
    Report(label, ptr, "objects nested more than 64 deep");
    return nullptr;
  }
  if (def.contains("prefab")) return Placement(def, ptr, label, ns, parent, depth);
  // Object 50000 is made and the next is refused. tooMany_ keeps the message to one per pass,
  // while each later object is still refused.
  if (made_ >= MAX_OBJECTS) {
    if (!tooMany_)
      Report(rootLabel_, rootPtr_, "the file makes more than " + std::to_string(MAX_OBJECTS) +
                             " objects (each prefab placement counts all it holds): place fewer or split it");
    tooMany_ = true;
    return nullptr;
  }
  ++made_;

  std::string name = "GameObject";
  // The id serves as a first name; a "name" key replaces it in the loop below. An overlong id is
  // left out here and reported by RegisterId.
  if (auto it = def.find("id"); it != def.end() && it->is_string() && it->get_ref<const std::string&>().size() <= MAX_NAME)
    name = it->get<std::string>();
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

// Adds the components now and leaves their fields to RunJobs. A faulty entry is skipped and the
// rest are still added. On a placement `g` already carries the prefab's own components, and these
// come on top.
void SceneBuild::Components(GameObject& g, const Json& list, const std::string& ptr, const std::string& label,
                       Namespace& ns) {
  if (!list.is_array()) {
    Report(label, ptr, Expected("a list of components", list));
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    const std::string cp = JsonPointer(ptr, i);
    if (!c.is_object()) {
      Report(label, cp, Expected("a component {\"type\": ...}", c));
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
    // The marked base decides, not the exact type: two different types derived from the same
    // marked base exclude each other. Components already destroyed do not count.
    if (const TypeInfo* single = OnePerObjectBase(*type)) {
      const bool taken = std::any_of(g.components().begin(), g.components().end(), [&](const auto& other) {
        return !other->isDestroyed() && other->Type().IsA(*single);
      });
      if (taken) {
        Report(label, JsonPointer(cp, typeKey), "the object already has a " + single->name() + "; it takes only one");
        continue;
      }
    }
    Component* comp = g.AddComponent(*type);
    if (type->check()) checked_.push_back(Checked{comp->handle(), label, cp});
    // Applied at once and not queued; ComponentFields skips the key for this kind of job.
    if (auto e = c.find("enabled"); e != c.end()) {
      if (e->is_boolean()) comp->SetEnabled(e->get<bool>());
      else Report(label, JsonPointer(cp, "enabled"), Expected("true or false", *e));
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

void SceneBuild::Children(GameObject& g, const Json& list, const std::string& ptr, const std::string& label,
                     Namespace& ns, int depth) {
  if (!list.is_array()) {
    Report(label, ptr, Expected("a list of child objects", list));
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) MakeObject(list[i], JsonPointer(ptr, i), label, ns, &g.transform(), depth + 1);
}

// Builds the prefab's root under `parent`, then lays the placement's own keys over it. Faults
// within the prefab carry the prefab file's label, faults in the placement carry `label`. The
// placement's id, added components and added children belong to the outer namespace `ns`.
GameObject* SceneBuild::Placement(const Json& def, const std::string& ptr, const std::string& label, Namespace& ns,
                             Transform* parent, int depth) {
  const Json& pv = def["prefab"];
  const std::string pp = JsonPointer(ptr, "prefab");
  if (!pv.is_string()) {
    Report(label, pp, Expected("a prefab path", pv));
    return nullptr;
  }
  const std::string rel = pv.get<std::string>();
  std::string file, error;
  if (!ResolveDataPath(impl_.world.dataRoot(), rel, file, error)) {
    Report(label, pp, error);
    return nullptr;
  }
  // With a stack of hall, door, lock and a new placement of door, the match is at index 1 and the
  // message reads "door -> lock -> door"; hall is not part of the loop. Paths are compared as
  // written.
  for (std::size_t i = 0; i < stack_.size(); ++i) {
    if (stack_[i] != rel) continue;
    std::string chain;
    for (std::size_t k = i; k < stack_.size(); ++k) chain += stack_[k] + " -> ";
    Report(label, pp, "prefab cycle: " + chain + rel);
    return nullptr;
  }
  PrefabDoc& doc = impl_.GetDoc(rel);
  // A null json has two causes: the file could not be read, when `faults` is empty and the message
  // is made here, or its content was refused, when `faults` says why.
  if (!doc.json) {
    if (doc.faults.empty()) Report(label, pp, "no prefab file " + Quote(file));
    diag_.Append(doc.faults);
    return nullptr;
  }
  diag_.Append(doc.faults);
  // The prefab's own objects, in a namespace of their own: "@..." inside it points into this placement.
  Namespace& inner = refs_.NewNamespace(doc.label);
  stack_.push_back(rel);
  GameObject* g = MakeObject((*doc.json)["root"], "/root", doc.label, inner, parent, depth + 1);
  stack_.pop_back();
  if (!g) return nullptr;
  inner.root = g->handle();
  RegisterId(def, ptr, label, ns, *g);
  // Runs after the prefab's root has its own values, so a name, position or layer given here
  // replaces the prefab's.
  for (auto it = def.begin(); it != def.end(); ++it) {
    const std::string& key = it.key();
    if (key == "id" || key == "prefab" || key == "set" || key == "components" || key == "children" || IsNote(key)) continue;
    if (!ObjectProperty(*g, key, it.value(), ptr, label))
      Report(label, JsonPointer(ptr, key), "unknown key " + Quote(key) + " on a prefab placement");
  }
  if (auto it = def.find("components"); it != def.end()) Components(*g, *it, JsonPointer(ptr, "components"), label, ns);
  // Passes `depth`, not the inner root's depth + 1, so added children count from the placement
  // itself.
  if (auto it = def.find("children"); it != def.end()) Children(*g, *it, JsonPointer(ptr, "children"), label, ns, depth);
  if (auto it = def.find("set"); it != def.end()) {
    const std::string sp = JsonPointer(ptr, "set");
    if (!it->is_object()) {
      Report(label, sp, Expected("{\"@id:Type\": {field: value}} overrides", *it));
    } else {
      // Each entry becomes its own job, queued after those of the prefab, so overrides win by
      // running later. If a prefab sets a field to 1, an inner placement overrides it with 2 and
      // an outer one with 3, the writes come as 1, 2, 3 and the outer value stays.
      for (auto s = it->begin(); s != it->end(); ++s) {
        if (IsNote(s.key())) continue;
        Job job;
        job.isSet = true;
        job.target = g->handle();
        job.fields = &s.value();
        job.ptr = JsonPointer(sp, s.key());
        job.label = label;
        // The two scopes differ: a key such as "@door" starts at this placement's root, while
        // references among the values are looked up in the namespace the placement was written in.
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

// Writes the JSON fields into the component through its TypeInfo. An unknown key is reported and
// the others are still set. `isSet` marks an override, where "enabled" is applied here and no key
// names the type.
void SceneBuild::ComponentFields(Component& c, const Json& fields, const Where& w, const Scope& scope, bool isSet) {
  const TypeInfo& type = c.Type();
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const std::string& key = it.key();
    if (IsNote(key) || key == "enabled") {
      if (key == "enabled" && isSet) {
        if (it->is_boolean()) c.SetEnabled(it->get<bool>());
        else Report(w.label, JsonPointer(w.ptr, key), Expected("true or false", *it));
      }
      continue;
    }
    // Skips only the key that named the type. With {"component": "Light", "type": ...} the "type"
    // key goes on as an ordinary field of Light.
    if (!isSet && key == (fields.contains("component") ? "component" : "type")) continue;
    const std::string fp = JsonPointer(w.ptr, key);
    const FieldInfo* f = type.FindField(key);
    if (!f) {
      Report(w.label, fp, Quote(type.name()) + " has no field " + Quote(key) + DidYouMean(key, FieldNames(type)));
      continue;
    }
    values_.Read(*f->type, f->address(&c), it.value(), Where{w.label, fp}, scope);
  }
}

void SceneBuild::SetEntry(const Job& job) {
  auto* placement = static_cast<GameObject*>(Object::Resolve(job.target));
  if (!placement) return;
  const Where w{job.label, job.ptr};
  if (job.setKey.empty() || job.setKey[0] != '@') {
    Report(job.label, job.ptr, "an override key is a reference into the placement, such as \"@door:LockStation\"");
    return;
  }
  Resolved r;
  if (!refs_.Resolve(job.setKey, Want::ActionTarget, nullptr, w, job.keyScope, r)) return;
  // Nothing is written until the target is known to lie in the placement's hierarchy, so an
  // override cannot change a neighbour.
  if (!r.object->transform().IsChildOf(placement->transform())) {
    Report(job.label, job.ptr, Quote(job.setKey) + " is not inside this placement");
    return;
  }
  if (!job.fields->is_object()) {
    Report(job.label, job.ptr, Expected("{field: value} overrides", *job.fields));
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

namespace {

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
  // Must run before each check: Fault dereferences both pointers, which start null. Only addresses
  // are kept, so the strings must outlive the check.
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
  // `field` is appended without a separator, so it has to bring its own slash:
  // "/objects/0/components/1" and "/target" give "/objects/0/components/1/target".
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

}  // namespace

void SceneBuild::RunChecks(const std::string& sceneLabel) {
  if (checked_.empty()) return;
  FileSceneCheck check(impl_, diag_, sceneLabel);
  for (const Checked& c : checked_) {
    auto* comp = static_cast<Component*>(Object::Resolve(c.component));
    if (!comp) continue;
    check.Begin(c.label, c.ptr);
    comp->Type().check()(*comp, check);
  }
}

// Runs the jobs in the order they were queued, which the overrides depend on. `job` is a reference
// into jobs_, so growth of the vector during a job would leave it dangling.
void SceneBuild::RunJobs() {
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

}  // namespace cb
