// A scene: a named set of root objects loaded from one file. The world owns its scenes; a scene lists
// its roots in order. Objects of a scene that is not simulated (the template store) never run.
#pragma once

#include <string>
#include <vector>

namespace cb {

class Transform;
class World;

class Scene {
 public:
  Scene(World& world, std::string name, int buildIndex, bool simulated)
      : world_(&world), name_(std::move(name)), buildIndex_(buildIndex), simulated_(simulated) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }  // data-relative file, empty for made-up scenes
  void SetPath(std::string p) { path_ = std::move(p); }
  int buildIndex() const { return buildIndex_; }  // -1 when the scene is not in the build list
  bool simulated() const { return simulated_; }
  bool isLoaded() const { return loaded_; }
  void SetLoaded(bool loaded) { loaded_ = loaded; }

  const std::vector<Transform*>& roots() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class Transform;
  friend class GameObject;
  friend class World;
  World* world_;
  std::string name_;
  std::string path_;
  int buildIndex_;
  bool simulated_;
  bool loaded_ = true;
  std::vector<Transform*> roots_;
};

}  // namespace cb
