// GameManager: the level table and level loading.
#include "flow/GameManager.h"

#include "flow/UIManager.h"

namespace cb {

int GameManager::LevelCount() const { return 0; }

int GameManager::CurrentLevelCoins() const { return 0; }

void GameManager::RefreshLoopedLevels() {}

void GameManager::StopLevelFinalTween() {
  if (tweenerLevelFinal) tweenerLevelFinal.Complete();
}

bool GameManager::LoadLevel(int index, std::function<void()> finishLoading) {
  if (isLoading) return false;
  if (UIManager::Instance) UIManager::Instance->reSetLevelIndex();
  // The main scene holds the whole level: it has "arrived" on the next frame.
  FrameFireFuntions.push_back(std::move(finishLoading));
  return true;
}

}  // namespace cb
