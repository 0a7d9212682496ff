// GameManager: the level table and level loading. Until level scenes exist the main scene holds the
// whole level, so a load "arrives" on the next frame and only runs its completion.
#include "flow/GameManager.h"

#include "flow/UIManager.h"
#include "platform/core/Log.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/World.h"

namespace cb {

int GameManager::LevelCount() const { return 0; }

int GameManager::CurrentLevelCoins() const { return 0; }

void GameManager::RefreshLoopedLevels() {}

void GameManager::StopLevelFinalTween() {
  if (tweenerLevelFinal) tweenerLevelFinal.Complete();
}

bool GameManager::LoadLevel(int index, std::function<void()> finishLoading) {
  if (isLoading) return false;  // dropped: its completion never runs
  if (UIManager::Instance) UIManager::Instance->reSetLevelIndex();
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

}  // namespace cb
