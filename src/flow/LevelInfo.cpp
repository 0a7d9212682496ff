// LevelInfo: loading one entry of the level table into the world.
#include "flow/LevelInfo.h"

#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "flow/Level.h"
#include "platform/core/Log.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace cb {

void LevelInfo::ReflectStruct(StructBuilder<LevelInfo>& b) {
  b.Field("reference", &LevelInfo::reference).Field("looped", &LevelInfo::looped).Field("themeInfo", &LevelInfo::themeInfo);
}

void LevelInfo::LoadLevel(int index, std::function<void()> finishLoading, bool preview) {
  GameManager* manager = GameManager::Instance;
  const Level* old = reference.Get();
  Ref<GameObject> previous(old ? &old->gameObject() : nullptr);
  if (preview || !manager) return;

  Log::Info("Load");
  manager->isLoading = true;
  const std::string sceneName = manager->LevelSceneName(index);
  SceneManager& scenes = manager->world().GetSystem<SceneManager>();
  Ref<GameManager> owner(manager);
  const bool started = scenes.LoadSceneAsync(sceneName, /*additive=*/true, [owner, index, previous, sceneName,
                                                                             done = std::move(finishLoading)](Scene& scene) {
    GameManager* m = owner.Get();
    if (!m) return;  // the world changed while the level was on its way
    // The entry by its position: the completion never holds a pointer into the table.
    LevelInfo* self = index >= 0 && index < m->LevelCount() ? &m->Levels[static_cast<std::size_t>(index)] : nullptr;
    World& world = m->world();
    SceneManager& sm = world.GetSystem<SceneManager>();

    // 1. The first root carrying a Level is this entry's level; it moves into the world's scene.
    std::vector<GameObject*> roots;
    sm.GetRootGameObjects(scene, roots);
    Level* level = nullptr;
    for (GameObject* root : roots) {
      level = root->GetComponent<Level>();
      if (level) break;
    }
    if (level) {
      Scene* main = world.FindScene(m->MainSceneName);
      if (!main) {
        Log::Error("level '" + sceneName + "': no loaded scene is named '" + m->MainSceneName +
                   "' (the game manager's MainSceneName); the level goes into the game manager's own scene");
        main = m->gameObject().scene();
      }
      sm.MoveGameObjectToScene(level->gameObject(), *main);
    }
    if (self) self->reference = Ref<Level>(level);
    // 2. The emptied level scene goes.
    sm.UnloadSceneAsync(sceneName);
    if (!level) {
      Log::Error("level scene '" + sceneName + "' has no root object with a Level component; nothing was placed");
      m->isLoading = false;
      return;
    }
    // 3..6. Placed under the container, switched on, its sub-level chosen.
    level->transform().SetParent(m->LevelContainer.Get(), /*worldPositionStays=*/true);
    m->isLoading = false;
    level->gameObject().SetActive(true);
    level->LoadLevel(self, index % m->subLevelCount(), false);
    // 7. Reloading an entry replaces its old root, once the new one is in place.
    if (GameObject* stale = previous.Get(); stale && stale != &level->gameObject()) world.DestroyImmediate(*stale);
    // 8.
    if (done) done();
  }, [owner, sceneName] {
    // A level file that cannot be read (its faults are logged) places nothing: the manager may load again.
    if (GameManager* m = owner.Get()) {
      Log::Error("level scene '" + sceneName + "' could not be loaded; nothing was placed");
      m->isLoading = false;
    }
  });
  if (!started) manager->isLoading = false;  // the scene name was refused or has no file: already logged
}

void LevelInfo::PreviewLevel() {
  GameManager* manager = GameManager::Instance;
  if (!manager) return;
  manager->unloadLevels();
  LoadLevel(manager->PositionOf(this), {}, true);
}

}  // namespace cb
