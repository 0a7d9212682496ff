// Reads scene and prefab files into objects. A scene file is {"objects": [...]}, a prefab file is
// {"root": {...}}; objects carry id, name, tag, layer, active, position, rotation (Euler degrees),
// scale, components and children, or place a prefab ("prefab") with overrides ("set"). Component
// fields are read through the type registry; references are "@id/child:Type" inside the file or a
// prefab path ("prefabs/soap.json:Items") for a template.
//
// A load either makes everything or nothing: the file is first read into the template store (where
// nothing runs) to find every fault, and only a sound file is then built for real, inside one
// construction batch, so every component exists and every reference is set before any Awake.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/BuildSettings.h"
#include "platform/data/Diagnostics.h"

namespace cb {

class GameObject;
class Scene;
class World;

class SceneLoader {
 public:
  SceneLoader(World& world, const BuildSettings& build);
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  const std::string& dataRoot() const;

  // Reads a scene file and, once it is known to be sound, asks `makeScene` for the scene to build it in
  // (a replacing load clears the world there) and appends the file's root objects to it. `label` names
  // the file in messages. On any fault nothing is made or asked for, the faults are in `diag` and null
  // is returned.
  using SceneMaker = std::function<Scene&()>;
  Scene* LoadSceneFile(const std::string& path, const std::string& label, const SceneMaker& makeScene, Diagnostics& diag);
  Scene* LoadSceneText(std::string_view text, const std::string& label, const SceneMaker& makeScene, Diagnostics& diag);

  // Finds every fault of a scene or prefab file without making anything that runs.
  bool CheckFile(const std::string& path, const std::string& label, Diagnostics& diag);
  bool CheckText(std::string_view text, const std::string& label, Diagnostics& diag);
  // The same for a file read as a scene, as a load reads it: a prefab file is no scene.
  bool CheckSceneFile(const std::string& path, const std::string& label, Diagnostics& diag);

  // The template for a data-relative prefab path, read into the world's template store the first time
  // it is asked for. Null (with faults in `diag`) when the prefab is unsound.
  GameObject* LoadTemplate(std::string_view relativePath, Diagnostics& diag);

  struct Impl;  // the template cache and parsed prefab files; defined in the .cpp

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace cb
