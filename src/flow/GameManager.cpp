#include "flow/GameManager.h"

#include <string>

#include "camera/CameraManager.h"
#include "flow/GameSettings.h"
#include "flow/GameSounds.h"
#include "flow/UIManager.h"
#include "game/PlayerCharacter.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/UISystem.h"

namespace cb {

float GameManager::timeVibrate = 0.0f;
Event<> GameManager::OnLocalReset;
Event<>& GameManager::OnGameReset = GameEvents::OnGameReset;
Event<> GameManager::OnLevelLoaded;
std::deque<GameManager::Callback> GameManager::vibrates;
std::deque<std::function<void()>> GameManager::FrameFireFuntions;

CB_ON_WORLD_RESET([] {
  GameManager::timeVibrate = 0.0f;
  GameManager::OnLocalReset.Clear();
  GameManager::OnGameReset.Clear();
  GameManager::OnLevelLoaded.Clear();
  GameManager::vibrates.clear();
  GameManager::FrameFireFuntions.clear();
});

CB_DEFINE_COMPONENT(GameManager)

namespace {

// A world's manager names its own scene as the one level roots move into, and every entry of its level
// table plays in a scene that has a file.
void CheckLevelScenes(const GameManager& m, SceneCheck& check) {
  if (check.isBuildScene() && m.MainSceneName != check.sceneName())
    check.Fault("/MainSceneName", "MainSceneName '" + m.MainSceneName + "' is not the name of this world's scene ('" +
                                      check.sceneName() + "' in the build list): loaded levels would find no scene to move into");
  for (int p = 0; p < m.LevelCount(); ++p) {
    std::string error;
    if (!check.SceneExists(m.LevelSceneName(p), error))
      check.Fault("/Levels/" + std::to_string(p), "level " + std::to_string(p) + " plays in scene '" +
                                                      m.LevelSceneName(p) + "': " + error);
  }
}

}  // namespace

void GameManager::Reflect(TypeBuilder<GameManager>& t) {
  t.Check(&CheckLevelScenes);
  t.Field("vibrateDelay", &GameManager::vibrateDelay)
      .Field("SubLevelCount", &GameManager::SubLevelCount)
      .Field("levelSceneFolder", &GameManager::levelSceneFolder)
      .Field("levelSceneName", &GameManager::levelSceneName)
      .Field("MainSceneName", &GameManager::MainSceneName)
      .Field("Levels", &GameManager::Levels)
      .Field("reSpawnPoint", &GameManager::reSpawnPoint)
      .Field("LevelContainer", &GameManager::LevelContainer)
      .Field("isLoading", &GameManager::isLoading)
      .Field("currentLevelIndex", &GameManager::currentLevelIndex)
      .Field("onGame", &GameManager::onGame)
      .Field("IsGameStarted", &GameManager::IsGameStarted)
      .Field("coinsCollected", &GameManager::coinsCollected)
      .Field("coinsTotal", &GameManager::coinsTotal)
      .Field("BonusMult", &GameManager::BonusMult)
      .Field("VibrateTime", &GameManager::VibrateTime)
      .Field("FrameFireFuntionsFireCount", &GameManager::FrameFireFuntionsFireCount)
      .Method("OnGame", &GameManager::OnGame)
      .Method("StartGame", &GameManager::StartGame)
      .Method("CoinCollect", &GameManager::CoinCollect)
      .Method("GameFinished", &GameManager::GameFinished)
      .Method("Win", &GameManager::Win)
      .Method("GameOver", &GameManager::GameOver)
      .Method("LocelReset", &GameManager::LocelReset)
      .Method("reset", &GameManager::reset)
      .Method("Restart", &GameManager::Restart)
      .Method("NextLevel", &GameManager::NextLevel)
      .Method("LoadNextLevel", &GameManager::LoadNextLevel)
      .Method("LoadPreviewsLevel", &GameManager::LoadPreviewsLevel)
      .Method("VIB_Success_Instance", &GameManager::CallStatic<&GameManager::VIB_Success_Instance>)
      .Method("VIB_Rigid_Instance", &GameManager::CallStatic<&GameManager::VIB_Rigid_Instance>)
      .Method("VIB_Warining_Instance", &GameManager::CallStatic<&GameManager::VIB_Warining_Instance>)
      .Method("VIB_Failure_Instance", &GameManager::CallStatic<&GameManager::VIB_Failure_Instance>)
      .Method("VIB_Meduime_Instance", &GameManager::CallStatic<&GameManager::VIB_Meduime_Instance>)
      .Method("VIB_Soft_Instance", &GameManager::CallStatic<&GameManager::VIB_Soft_Instance>)
      .Method("VIB_Heavy_Instance", &GameManager::CallStatic<&GameManager::VIB_Heavy_Instance>)
      .Method("VIB_Light_Instance", &GameManager::CallStatic<&GameManager::VIB_Light_Instance>)
      .Method("VIB_Success", &GameManager::CallStatic<&GameManager::VIB_Success>)
      .Method("VIB_Rigid", &GameManager::CallStatic<&GameManager::VIB_Rigid>)
      .Method("VIB_Warining", &GameManager::CallStatic<&GameManager::VIB_Warining>)
      .Method("VIB_Failure", &GameManager::CallStatic<&GameManager::VIB_Failure>)
      .Method("VIB_Meduime", &GameManager::CallStatic<&GameManager::VIB_Meduime>)
      .Method("VIB_Soft", &GameManager::CallStatic<&GameManager::VIB_Soft>)
      .Method("VIB_Heavy", &GameManager::CallStatic<&GameManager::VIB_Heavy>)
      .Method("VIB_Light", &GameManager::CallStatic<&GameManager::VIB_Light>);
}

// ---------------------------------------------------------------------------------------------
// Haptics

void GameManager::Play(HapticPattern pattern) {
  // Vibration switched off in the settings: every pulse, immediate or queued, stays silent.
  if (Instance && Instance->world().settings().values.vibration) Instance->world().haptics().Play(pattern);
}

void GameManager::PlayImmediate(HapticPattern pattern) {
  if (timeVibrate < IMMEDIATE_SPACING) return;  // dropped, not delayed
  timeVibrate = 0.0f;
  Play(pattern);
}

void GameManager::VIB_Success_Instance() { PlayImmediate(HapticPattern::Success); }
void GameManager::VIB_Rigid_Instance() { PlayImmediate(HapticPattern::Rigid); }
void GameManager::VIB_Warining_Instance() { PlayImmediate(HapticPattern::Warning); }
void GameManager::VIB_Failure_Instance() { PlayImmediate(HapticPattern::Failure); }
void GameManager::VIB_Meduime_Instance() { PlayImmediate(HapticPattern::Medium); }
void GameManager::VIB_Soft_Instance() { PlayImmediate(HapticPattern::Soft); }
void GameManager::VIB_Heavy_Instance() { PlayImmediate(HapticPattern::Heavy); }
void GameManager::VIB_Light_Instance() { PlayImmediate(HapticPattern::Light); }

// One callback per pattern, shared by every queued pulse of that pattern.
void GameManager::VIB_Success() { vibrates.push_back([] { Play(HapticPattern::Success); }); }
void GameManager::VIB_Rigid() { vibrates.push_back([] { Play(HapticPattern::Rigid); }); }
void GameManager::VIB_Warining() { vibrates.push_back([] { Play(HapticPattern::Warning); }); }
void GameManager::VIB_Failure() { vibrates.push_back([] { Play(HapticPattern::Failure); }); }
void GameManager::VIB_Meduime() { vibrates.push_back([] { Play(HapticPattern::Medium); }); }
void GameManager::VIB_Soft() { vibrates.push_back([] { Play(HapticPattern::Soft); }); }
void GameManager::VIB_Heavy() { vibrates.push_back([] { Play(HapticPattern::Heavy); }); }
void GameManager::VIB_Light() { vibrates.push_back([] { Play(HapticPattern::Light); }); }

int GameManager::_levelIndex() { return Instance ? Instance->currentLevelIndex : 0; }

int GameManager::PreviewsLevelIndex() const {
  const int previous = currentLevelIndex - 1;
  if (previous >= 0) return previous;
  // Before the first level the last entry comes round; a world without a level table stays at 0
  // rather than storing a level index of -1.
  return LevelCount() > 0 ? LevelCount() - 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle and frame

void GameManager::Awake() {
  ClaimInstance();
  Store& store = world().store();
  currentLevelIndex = store.GetInt(LevelKEY, 0);
  // Kept in range so that the level number and the next index never overflow.
  if (currentLevelIndex < 0 || currentLevelIndex > MAX_SAVED_LEVEL_INDEX) {
    Log::Warning(std::string(LevelKEY) + ": saved level index " + std::to_string(currentLevelIndex) +
                 " is outside 0.." + std::to_string(MAX_SAVED_LEVEL_INDEX) + "; playing from the first level");
    currentLevelIndex = 0;
  }
  (void)store.HasKey(SCOREKEY);  // asked at start-up; the answer changes nothing
  world().time().targetFrameRate = 60;
  settings::Apply(world());  // the battery saver holds 30 frames a second; sound and music on or off
  RefreshLoopedLevels();
  // Every HUD button clicks as it is pressed.
  clickSound_ = world().GetSystem<UISystem>().onButtonClicked.Add([this] { sounds::Play(world(), Sfx::Button); });
}

void GameManager::Start() { world().analytics().Initialize(); }

void GameManager::OnDestroy() {
  if (UISystem* ui = world().FindSystem<UISystem>()) ui->onButtonClicked.Remove(clickSound_);
  ReleaseInstance();
}

void GameManager::Update() {
  const float dt = world().time().deltaTime;

  // 1. Spacing clock of the immediate pulses.
  if (timeVibrate < 1.0f) timeVibrate += dt;

  // 2. Queued pulses: at most one a frame, never two within vibrateDelay.
  if (vibrates.empty()) {
    VibrateTime = 0.0f;
  } else {
    VibrateTime += dt;
    if (VibrateTime >= vibrateDelay) {
      VibrateTime = 0.0f;
      const Callback pulse = vibrates.front();
      vibrates.pop_front();
      if (pulse) pulse();
    }
  }

  // 3. Deferred calls: a budget of 51 a frame; a call that throws is dropped and the queue goes on.
  FrameFireFuntionsFireCount = 0;
  while (!FrameFireFuntions.empty()) {
    std::function<void()> call = std::move(FrameFireFuntions.front());
    FrameFireFuntions.pop_front();
    if (call) {
      try {
        call();
      } catch (...) {
        // Deferred calls are a best-effort service: a failing one is discarded silently.
      }
    }
    if (++FrameFireFuntionsFireCount > FRAME_FIRE_LIMIT) break;
  }
}

// ---------------------------------------------------------------------------------------------
// Run operations

void GameManager::AfterRealSeconds(float seconds, std::function<void()> fn) {
  world().GetSystem<Scheduler>().After(seconds, std::move(fn), /*unscaled=*/true, this);
}

void GameManager::SendProgression(ProgressionStatus status) {
  world().analytics().ProgressionEvent(status, std::to_string(currentLevelIndex));
}

void GameManager::OnGame() {
  if (PlayerCharacter::Instance) PlayerCharacter::Instance->StartMoving();
  if (UIManager::Instance) UIManager::Instance->HideAll();
}

void GameManager::StartGame() {
  SendProgression(ProgressionStatus::Start);
  onGame = true;
  IsGameStarted = true;
  OnGame();
}

void GameManager::GameFinished() {
  if (isLoading || !IsGameStarted) return;
  if (coinsTotal > 0 && coinsCollected >= coinsTotal) {
    Win();
    onGame = false;
  }
}

void GameManager::Win() {
  onGame = false;
  AfterRealSeconds(1.0f, [this] {  // the scheduler drops the call if this manager goes away
    if (UIManager* ui = UIManager::Instance) {
      ui->HideAll();
      ui->ShowCompleted();
      ui->SetMultiplicator(static_cast<float>(BonusMult));
    }
    Log::Info("win");
    VIB_Success();
    VIB_Success();
    VIB_Success();
  });
  SendProgression(ProgressionStatus::Complete);
}

void GameManager::GameOver() {
  onGame = false;
  AfterRealSeconds(1.0f, [] {
    if (UIManager* ui = UIManager::Instance) {
      ui->HideAll();
      ui->ShowFailed();
    }
  });
  SendProgression(ProgressionStatus::Fail);
}

void GameManager::LocelReset() {
  OnLocalReset.Invoke();
  // Inside reset() the rig is reset by OnGameReset at the end, unless it no longer hears the event
  // (made inactive and active again since its first frame): resetting it here too would do it twice.
  if (CameraManager* rig = CameraManager::Instance; rig && !(resetting_ && rig->HearsGameReset())) rig->OnGameReset();
  if (UIManager* ui = UIManager::Instance) {
    ui->HideAll();
    ui->ShowStart();
  }
  IsGameStarted = false;
}

void GameManager::reset() {
  OnLevelLoaded.Invoke();
  resetting_ = true;
  if (PlayerCharacter::Instance) PlayerCharacter::Instance->reset();  // runs LocelReset
  resetting_ = false;
  StopLevelFinalTween();
  if (UIManager* ui = UIManager::Instance) {
    ui->HideAll();
    ui->ShowStart();
  }
  coinsTotal = CurrentLevelCoins();
  coinsCollected = 0;
  IsGameStarted = false;
  OnGameReset.Invoke();
  BonusMult = 1;
}

void GameManager::Restart() {
  isLoading = false;
  IsGameStarted = false;
  LoadLevel(currentLevelIndex, [this] { reset(); });
}

void GameManager::NextLevel() {
  IsGameStarted = false;
  LoadNextLevel();
}

void GameManager::LoadNextLevel() {
  ++currentLevelIndex;
  world().store().SetInt(LevelKEY, currentLevelIndex);
  LoadLevel(currentLevelIndex, [this] { reset(); });
}

void GameManager::LoadPreviewsLevel() {
  currentLevelIndex = PreviewsLevelIndex();
  world().store().SetInt(LevelKEY, currentLevelIndex);
  LoadLevel(currentLevelIndex, [this] { reset(); });
}

}  // namespace cb
