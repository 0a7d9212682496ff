// GameManager: the level table and level loading. A level is a scene of its own ("Level 2"), loaded
// additively; its root moves into this world's scene under the level container and the emptied level
// scene is unloaded. A world without a level table is its own level: a load then arrives on the next
// frame and only runs its completion.
#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "flow/Level.h"
#include "flow/UIManager.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace cb {

namespace {
constexpr int CONTAINER_SWEEP_PASSES = 7;  // the container sweep looks at its first child at most this often
}

int GameManager::LevelCount() const { return static_cast<int>(Levels.size()); }

int GameManager::CurrentLevelCoins() const {
  const Level* level = currentLevel ? currentLevel->reference.Get() : nullptr;
  return level ? level->coinsCount : 0;
}

void GameManager::RefreshLoopedLevels() {
  LoopedLevels.clear();
  for (LevelInfo& info : Levels)
    if (info.looped) LoopedLevels.push_back(&info);
}

int GameManager::PositionOf(const LevelInfo* info) const {
  if (Levels.empty() || info < Levels.data() || info >= Levels.data() + Levels.size()) return -1;
  return static_cast<int>(info - Levels.data());
}

std::string GameManager::LevelSceneName(int position) const {
  return levelSceneName + " " + std::to_string(position / subLevelCount() + 1);
}

LevelInfo* GameManager::RandomLoopedLevel() {
  return LoopedLevels[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(LoopedLevels.size())))];
}

void GameManager::StopLevelFinalTween() {
  if (tweenerLevelFinal) tweenerLevelFinal.Complete();
}

bool GameManager::LoadLevel(int index, std::function<void()> finishLoading) {
  if (isLoading) return false;  // dropped: its completion never runs
  if (UIManager::Instance) UIManager::Instance->reSetLevelIndex();

  const int count = LevelCount();
  if (count == 0) {
    // The world scene holds the whole level: nothing to load, the completion runs next frame.
    Log::Info("Load");
    isLoading = true;
    world().GetSystem<Scheduler>().After(
        0.0f,
        [this, done = std::move(finishLoading)] {
          isLoading = false;
          if (done) done();
        },
        /*unscaled=*/true, this);
    return true;
  }

  // Choose the level and what happens once it has arrived.
  std::function<void()> completion;
  Ref<GameManager> self(this);
  if (index < count) {
    currentLevel = &Levels[static_cast<std::size_t>(index)];
    completion = [self, index, done = std::move(finishLoading)] {
      GameManager* m = self.Get();
      if (!m) return;
      m->unloadLevels();
      const int n = m->LevelCount();
      if (index + 1 < n) m->nextLevel = &m->Levels[static_cast<std::size_t>(index + 1)];
      else if (!m->LoopedLevels.empty()) m->nextLevel = m->RandomLoopedLevel();
      if (done) done();
    };
  } else if (!LoopedLevels.empty()) {
    currentLevel = RandomLoopedLevel();
    nextLevel = RandomLoopedLevel();
    completion = [self, done = std::move(finishLoading)] {
      GameManager* m = self.Get();
      if (!m) return;
      m->unloadLevels();
      if (done) done();
    };
  } else {
    currentLevel = &Levels[static_cast<std::size_t>(index % count)];
    completion = [self, index, done = std::move(finishLoading)] {
      GameManager* m = self.Get();
      if (!m) return;
      m->unloadLevels();
      const int n = m->LevelCount();
      m->nextLevel = &m->Levels[static_cast<std::size_t>((index % n + 1) % n)];
      if (done) done();
    };
  }
  currentLevel->LoadLevel(PositionOf(currentLevel), std::move(completion), false);
  return true;
}

void GameManager::unloadLevels() {
  Log::Info("Unload");
  if (Transform* container = LevelContainer.Get()) {
    for (int pass = 0; pass < CONTAINER_SWEEP_PASSES && container->childCount() > 0; ++pass) {
      GameObject& first = container->GetChild(0)->gameObject();
      if (!first.GetComponent<Level>()) world().DestroyImmediate(first);
    }
  }
  if (!currentLevel) return;
  for (LevelInfo& info : Levels) {
    if (&info == currentLevel) continue;
    if (Level* root = info.reference.Get()) world().DestroyImmediate(root->gameObject());
  }
}

}  // namespace cb
