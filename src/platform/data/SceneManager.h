// The scene manager: loads scenes by name or build index from the data folder, additively and
// asynchronously (completion in a later frame) or replacing everything, unloads them, and moves
// objects between scenes. Reach it with `world.GetSystem<SceneManager>()`.
//
// Scene names: the build list's entry of that name (data/build.json), otherwise the level file
// data/levels/<name>.json with spaces written as '_' ("Level 2" -> data/levels/Level_2.json). A name is never a path: names with
// '/', '\', ':' or ".." are refused.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/BuildSettings.h"
#include "platform/data/Diagnostics.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/System.h"
#include "platform/scene/SystemOrder.h"

namespace cb {

class GameObject;
class Scene;

class SceneManager final : public System {
 public:
  static constexpr const char* LEVELS_FOLDER = BuildSettings::LEVELS_FOLDER;

  explicit SceneManager(World& world);
  ~SceneManager() override;

  int Order() const override { return SystemOrder::SCENES; }
  void EndFrame() override;

  // data/build.json, read on first use. Its faults (if any) are in buildFaults() and fail every load.
  const BuildSettings& buildSettings();
  const Diagnostics& buildFaults();
  SceneLoader& loader();

  int sceneCountInBuildSettings();
  int activeSceneBuildIndex() const;  // -1 when the active scene is not in the build list

  // Where a scene name leads: a data-relative file and its build index (-1 outside the build list).
  bool ResolveSceneName(std::string_view name, std::string& file, int& buildIndex, std::string& error);

  using Completion = std::function<void(Scene&)>;
  // Starts loading a scene. It arrives at the end of the next frame (never the frame that asked),
  // then `onComplete` runs. Additive keeps the loaded scenes; otherwise it replaces them all and becomes
  // the active scene. A refused name or a faulty file is logged with every fault, and the completion
  // never runs; a file found faulty when its turn comes runs `onFailed` instead, so that whoever waits
  // for the scene can stop waiting. Returns false when the name is refused at once.
  bool LoadSceneAsync(std::string_view name, bool additive = true, Completion onComplete = {},
                      std::function<void()> onFailed = {});
  // Unloads a loaded scene by name at the end of the next frame. False (and a log line) when no scene
  // of that name is loaded.
  bool UnloadSceneAsync(std::string_view name);
  // Replaces every scene by the build list's scene `buildIndex`: at the end of the current frame when
  // asked during one, at once between frames. `onCleared` runs once the old scenes are gone and before
  // the new one is built (it does not run when the new scene is faulty: the old world then stays).
  void LoadScene(int buildIndex, std::function<void()> onCleared = {});

  Scene* GetSceneByName(std::string_view name) const;
  Scene* GetSceneByBuildIndex(int buildIndex) const;
  void GetRootGameObjects(const Scene& scene, std::vector<GameObject*>& out) const;
  void MoveGameObjectToScene(GameObject& object, Scene& scene);
  int pendingOperations() const { return static_cast<int>(pending_.size()); }

  // At once, for front ends and tests. A scene file by path (label = how messages name it); on faults
  // nothing is made, the faults are in `diag` and null is returned.
  Scene* LoadSceneFileNow(const std::string& path, const std::string& label, std::string sceneName, int buildIndex,
                          bool additive, Diagnostics& diag, const std::function<void()>& onCleared = {});
  Scene* LoadSceneNow(std::string_view name, bool additive, Diagnostics& diag);
  Scene* LoadSceneNow(int buildIndex, Diagnostics& diag, const std::function<void()>& onCleared = {});

 private:
  struct Pending {
    enum class Kind { Load, Unload, Replace } kind;
    std::string name;
    int buildIndex = -1;
    bool additive = true;
    Completion onComplete;
    std::int64_t askedInFrame = 0;
    std::function<void()> onCleared;  // Replace: between the old scenes going and the new one's build
    std::function<void()> onFailed;   // Load: the file turned out faulty
  };
  void ReplaceAll();
  void Run(Pending& p);
  void LogFaults(const Diagnostics& diag) const;
  std::int64_t FrameNow() const;

  bool buildRead_ = false;
  BuildSettings build_;
  Diagnostics buildFaults_;
  std::unique_ptr<SceneLoader> loader_;
  std::vector<Pending> pending_;
};

}  // namespace cb
