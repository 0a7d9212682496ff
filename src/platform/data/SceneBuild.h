// One pass over a scene or prefab file: makes its objects and components (placing prefabs with their
// overrides), then sets every field once everything a reference may name exists. The loader runs it
// once in the template store to find every fault and once more in the scene for real.
#pragma once

#include <string>
#include <vector>

#include "platform/data/SceneReferences.h"
#include "platform/data/SceneValues.h"

namespace cb {

class Scene;
class Transform;

class SceneBuild {
 public:
  SceneBuild(SceneLoader::Impl& impl, Diagnostics& diag, Scene& scene);

  // A scene file's root objects.
  void SceneObjects(const Json& doc, const std::string& label);
  // A prefab file's root as a fresh placement of its own; `rel` is its data-relative path.
  GameObject* PrefabRoot(const Json& doc, const std::string& label, const std::string& rel);

  // Sets every field and override, once all objects exist.
  void RunJobs();
  // Runs the scene checks of the components made (types registered with one), once every field is
  // set; `sceneLabel` is the scene file's path. For scene files only.
  void RunChecks(const std::string& sceneLabel);
  // Destroys what the pass made (after a check).
  void DestroyAll();
  const std::vector<Handle>& roots() const { return roots_; }

 private:
  // A component's fields, or a placement's override entry, set once every object exists.
  struct Job {
    Handle target;       // component, or for a set job the placement root
    const Json* fields;  // the component's object, or the set entry's value
    std::string ptr;
    std::string label;
    Scope scope;  // for values
    bool isSet = false;
    std::string setKey;  // "@door/hinge:Animator"
    Scope keyScope;
  };

  void Report(const std::string& label, const std::string& ptr, std::string message) {
    diag_.Add(label, ptr, std::move(message));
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

  SceneLoader::Impl& impl_;
  Diagnostics& diag_;
  Scene& scene_;
  ReferenceResolver refs_;
  ValueReader values_;
  std::vector<Job> jobs_;
  std::vector<std::string> stack_;  // prefabs being placed, outermost first
  std::vector<Handle> roots_;
  std::size_t made_ = 0;   // objects this pass made
  std::string rootLabel_;  // the file and top-level object being made, where a limit is reported
  std::string rootPtr_;
  bool tooMany_ = false;
  struct Checked {
    Handle component;
    std::string label, ptr;  // where the component was written
  };
  std::vector<Checked> checked_;  // components whose type has a scene check
};

}  // namespace cb
