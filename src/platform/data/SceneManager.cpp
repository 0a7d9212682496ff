/*
 * Carries out scene loads and unloads, either at once or from a queue of requests. A queued
 * request is stamped with a frame number, and EndFrame takes out the requests whose stamp lies
 * before the current frame and hands them to Run in the order they were made. Both forms of
 * LoadSceneNow turn a name or a build index into a file and end in LoadSceneFileNow, which gives
 * the loader a callback that clears the old scenes and creates the new one. The build settings and
 * the loader are made on first use and then shared by these paths.
 */
#include "platform/data/SceneManager.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/DataPath.h"
#include "platform/scene/World.h"

namespace cb {

SceneManager::SceneManager(World& world) : System(world) { pending_.reserve(8); }
SceneManager::~SceneManager() = default;

const BuildSettings& SceneManager::buildSettings() {
  if (!buildRead_) {
    // Set before the read, so a faulty build file is read and reported into buildFaults_ once, not
    // again on every call.
    buildRead_ = true;
    build_.Load(world().dataRoot(), buildFaults_);
  }
  return build_;
}

const Diagnostics& SceneManager::buildFaults() {
  // Called for its side effect: the first call is what fills buildFaults_.
  buildSettings();
  return buildFaults_;
}

SceneLoader& SceneManager::loader() {
  // The loader works on a reference to build_, which is declared before loader_ and therefore
  // outlives it.
  if (!loader_) loader_ = std::make_unique<SceneLoader>(world(), buildSettings());
  return *loader_;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(buildSettings().scenes().size()); }

int SceneManager::activeSceneBuildIndex() const { return world().activeScene().buildIndex(); }

bool SceneManager::ResolveSceneName(std::string_view name, std::string& file, int& buildIndex, std::string& error) {
  return buildSettings().ResolveScene(world().dataRoot(), name, file, buildIndex, error);
}

std::int64_t SceneManager::FrameNow() const {
  // Between frames, "now" is the frame that just ended, so the next frame already counts as later.
  const std::int64_t n = world().time().frameCount;
  // With frameCount at 10, a request made inside the frame is stamped 10 and waits for the end of
  // frame 11; one made between frames is stamped 9 and runs at the end of frame 10.
  return world().inFrame() ? n : n - 1;
}

bool SceneManager::LoadSceneAsync(std::string_view name, bool additive, Completion onComplete,
                                  std::function<void()> onFailed) {
  std::string file, error;
  int index = -1;
  // Resolving here serves to refuse a bad name at once. Run goes by the name and resolves it again
  // when the load's turn comes.
  if (!ResolveSceneName(name, file, index, error)) {
    Log::Error("cannot load scene: " + error);
    return false;
  }
  pending_.push_back(Pending{Pending::Kind::Load, std::string(name), index, additive, std::move(onComplete), FrameNow(), {},
                             std::move(onFailed)});
  return true;
}

bool SceneManager::UnloadSceneAsync(std::string_view name) {
  if (!GetSceneByName(name)) {
    Log::Error("cannot unload scene '" + std::string(name) + "': no scene of that name is loaded");
    return false;
  }
  pending_.push_back(Pending{Pending::Kind::Unload, std::string(name), -1, true, {}, FrameNow(), {}, {}});
  return true;
}

void SceneManager::LoadScene(int buildIndex, std::function<void()> onCleared) {
  // The extra step back makes the request due in the frame that asks: asked in frame 10 it is
  // stamped 9, and EndFrame of frame 10 finds 9 < 10.
  Pending p{Pending::Kind::Replace, "", buildIndex, false, {}, FrameNow() - 1, std::move(onCleared), {}};
  // Between frames this runs ahead of requests already waiting in pending_, which stay queued.
  if (!world().inFrame()) {
    Run(p);
    return;
  }
  pending_.push_back(std::move(p));
}

void SceneManager::EndFrame() {
  if (pending_.empty()) return;
  const std::int64_t frame = world().time().frameCount;
  // Index loop: a completion may ask for more; those wait for their own later frame.
  std::vector<Pending> due;
  for (std::size_t i = 0; i < pending_.size();) {
    if (pending_[i].askedInFrame < frame) {
      due.push_back(std::move(pending_[i]));
      // The next request slides into slot i, so i must not advance here. Due requests leave the
      // queue before the first one runs, because their callbacks may add to pending_.
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (Pending& p : due) Run(p);
}

void SceneManager::ReplaceAll() {
  // The scenes are gathered first, so that unloading does not happen while world().scenes() is
  // being walked. Scenes that are not simulated or not loaded are left alone.
  std::vector<Scene*> loaded;
  for (const auto& s : world().scenes())
    if (s->simulated() && s->isLoaded()) loaded.push_back(s.get());
  // The root list is read afresh on each turn, and the inner loop ends only because destroying a
  // root takes it out of that list.
  for (Scene* s : loaded) {
    while (!s->roots().empty()) world().DestroyImmediate(s->roots().back()->gameObject());
    world().UnloadScene(*s);
  }
}

void SceneManager::Run(Pending& p) {
  Diagnostics diag;
  switch (p.kind) {
    case Pending::Kind::Load: {
      Scene* scene = LoadSceneNow(p.name, p.additive, diag);
      if (!scene) {
        LogFaults(diag);
        if (p.onFailed) p.onFailed();
        return;
      }
      if (p.onComplete) p.onComplete(*scene);
      return;
    }
    case Pending::Kind::Unload:
      // Looked up again, since the scene may have gone after the request was accepted; in that
      // case there is nothing to do.
      if (Scene* s = GetSceneByName(p.name)) world().UnloadScene(*s);
      return;
    case Pending::Kind::Replace:
      if (!LoadSceneNow(p.buildIndex, diag, p.onCleared)) LogFaults(diag);
      return;
  }
}

void SceneManager::LogFaults(const Diagnostics& diag) const {
  for (const Fault& f : diag.faults()) Log::Error(f.ToString());
}

Scene* SceneManager::LoadSceneFileNow(const std::string& path, const std::string& label, std::string sceneName,
                                      int buildIndex, bool additive, Diagnostics& diag,
                                      const std::function<void()>& onCleared) {
  buildSettings();
  // Faults in the build settings fail the load before the loader is asked for anything, so the
  // loaded scenes stay.
  if (!buildFaults_.empty()) {
    diag.Append(buildFaults_);
    return nullptr;
  }
  // The loader checks the file before it asks for the scene: a faulty scene leaves the world as it was.
  return loader().LoadSceneFile(path, label, [&]() -> Scene& {
    // The order matters: onCleared must find the old scenes gone and the new one not yet created.
    if (!additive) ReplaceAll();
    if (onCleared) onCleared();
    // Moving the name out means this callback is good for a single call.
    Scene& scene = world().CreateScene(std::move(sceneName), buildIndex);
    scene.SetPath(path);
    if (!additive) world().SetActiveScene(scene);
    return scene;
  }, diag);
}

Scene* SceneManager::LoadSceneNow(std::string_view name, bool additive, Diagnostics& diag) {
  std::string file, error;
  int index = -1;
  if (!ResolveSceneName(name, file, index, error)) {
    diag.Add(std::string(name), "", error);
    return nullptr;
  }
  return LoadSceneFileNow(file, file, std::string(name), index, additive, diag);
}

Scene* SceneManager::LoadSceneNow(int buildIndex, Diagnostics& diag, const std::function<void()>& onCleared) {
  const BuildSettings& build = buildSettings();
  // With three scenes in the list, 0 to 2 are accepted and -1 or 3 is refused.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(build.scenes().size())) {
    diag.Add(world().dataRoot() + "/" + BuildSettings::FILE_NAME, "/scenes",
             "no scene with build index " + std::to_string(buildIndex) + " (the build list has " +
                 std::to_string(build.scenes().size()) + ")");
    return nullptr;
  }
  const BuildScene& s = build.scenes()[static_cast<std::size_t>(buildIndex)];
  std::string file, error;
  if (!ResolveDataPath(world().dataRoot(), s.file, file, error)) {
    diag.Add(world().dataRoot() + "/" + BuildSettings::FILE_NAME, "/scenes/" + std::to_string(buildIndex), error);
    return nullptr;
  }
  return LoadSceneFileNow(file, file, s.name, buildIndex, false, diag, onCleared);
}

Scene* SceneManager::GetSceneByName(std::string_view name) const { return world().FindScene(name); }

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
  // When several loaded scenes share the index, the first in the world's order is returned.
  for (const auto& s : world().scenes())
    if (s->simulated() && s->isLoaded() && s->buildIndex() == buildIndex) return s.get();
  return nullptr;
}

void SceneManager::GetRootGameObjects(const Scene& scene, std::vector<GameObject*>& out) const {
  // Appends to `out` without clearing it, and skips roots that are destroyed but still listed.
  for (Transform* t : scene.roots())
    if (!t->gameObject().isDestroyed()) out.push_back(&t->gameObject());
}

void SceneManager::MoveGameObjectToScene(GameObject& object, Scene& scene) { object.MoveToScene(scene, true); }

}  // namespace cb
