// GameManager: the run controller of the game scene. Owns the run flags and the level index, the reset
// events, the haptic front end every class plays its pulses through (immediate pulses with a shared
// minimum spacing, and a queue played one pulse at a time), and a queue of deferred calls.
//
// Sections: 1. statics (instance, events, haptics, queues)  2. fields  3. run operations  4. frame
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "flow/LevelInfo.h"
#include "game/GameEvents.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/SingleInstance.h"
#include "platform/services/Haptics.h"
#include "platform/services/Analytics.h"
#include "platform/tween/Tween.h"

namespace cb {

class Transform;

class GameManager : public Component, public SingleInstance<GameManager> {
  CB_COMPONENT(GameManager, Component)
 public:
  using Callback = void (*)();  // one shared callback object per queued pulse pattern

  // ---- 1. statics: one set per world
  static float timeVibrate;  // seconds since the last immediate pulse; stops growing at 1.0
  static Event<> OnLocalReset;   // fired by LocelReset
  static Event<>& OnGameReset;   // fired at the end of reset; the same event as GameEvents::OnGameReset
  static Event<> OnLevelLoaded;  // fired at the start of reset
  static std::deque<Callback> vibrates;                          // queued pulses, oldest first
  static std::deque<std::function<void()>> FrameFireFuntions;  // deferred calls, oldest first

  static constexpr const char* COINSKEY = "Coins";
  static constexpr const char* SCOREKEY = "Score";
  static constexpr const char* GameStateKEY = "GameState";
  static constexpr const char* LevelKEY = "LevelIndex";
  static constexpr const char* DifKEY = "Dif";

  static constexpr int MAX_SAVED_LEVEL_INDEX = 1000000;  // a larger saved index is damaged, not progress
  static constexpr float IMMEDIATE_SPACING = 0.05f;  // seconds: closer immediate pulses are dropped
  static constexpr int FRAME_FIRE_LIMIT = 50;         // the frame stops once more than this many ran

  // Immediate pulses: played at once unless the previous immediate pulse was under 0.05 s ago.
  static void VIB_Success_Instance();
  static void VIB_Rigid_Instance();
  static void VIB_Warining_Instance();
  static void VIB_Failure_Instance();
  static void VIB_Meduime_Instance();
  static void VIB_Soft_Instance();
  static void VIB_Heavy_Instance();
  static void VIB_Light_Instance();
  // Queued pulses: played one per vibrateDelay, at most one a frame.
  static void VIB_Success();
  static void VIB_Rigid();
  static void VIB_Warining();
  static void VIB_Failure();
  static void VIB_Meduime();
  static void VIB_Soft();
  static void VIB_Heavy();
  static void VIB_Light();

  static int _levelIndex();  // Instance's currentLevelIndex; 0 without a manager

  // Lets action lists and animation events call the static haptics: registered as members.
  template <void (*F)()>
  void CallStatic() { F(); }

  // ---- 2. fields, in declaration order
  float vibrateDelay = 0.02f;  // seconds between two queued pulses
  int SubLevelCount = 1;
  std::string levelSceneFolder = "Assets/Scenes/";  // authoring only
  std::string levelSceneName = "Level";
  std::string MainSceneName = "Game";  // the scene level roots move into: this world's own scene name
  std::vector<LevelInfo> Levels;      // the level table
  Ref<Transform> reSpawnPoint;  // where Player.Restart puts the character
  LevelInfo* currentLevel = nullptr;  // entry of Levels being played; none before the first load
  LevelInfo* nextLevel = nullptr;     // entry that follows it (bookkeeping only)
  Ref<Transform> LevelContainer;
  bool isLoading = false;
  int currentLevelIndex = 0;  // 0-based; may exceed the level table
  std::vector<LevelInfo*> LoopedLevels;  // entries of Levels with `looped`, in table order
  bool onGame = false;
  bool IsGameStarted = false;
  int coinsCollected = 0;
  int coinsTotal = 0;
  int BonusMult = 0;  // 1 after reset
  float VibrateTime = 0.0f;
  int FrameFireFuntionsFireCount = 0;
  TweenHandle tweenerLevelFinal;  // end-of-level tween; completed by reset when one runs

  const LevelInfo* _currentLevel() const { return currentLevel; }
  int subLevelCount() const { return SubLevelCount < 2 ? 1 : SubLevelCount; }
  int NextLevelIndex() const { return currentLevelIndex + 1; }
  int PreviewsLevelIndex() const;
  bool isLevelBonus() const { return coinsTotal > 0; }

  // ---- 3. run operations
  void OnGame();
  void StartGame();  // the start panel's button: analytics start, run flags, then OnGame
  void CoinCollect() { ++coinsCollected; }
  void GameFinished();
  void Win();
  void GameOver();
  void LocelReset();  // fires OnLocalReset, resets the camera rig, shows the start panel
  // The level back to its start: OnLevelLoaded, the character's reset (which runs LocelReset), the
  // coin goal, then OnGameReset. The camera rig is reset once in it.
  void reset();
  void Restart();
  void NextLevel();
  void LoadNextLevel();
  void LoadPreviewsLevel();
  // Loads level `index` and runs `finishLoading` when it has arrived; false (nothing done) while a
  // load is in progress.
  bool LoadLevel(int index, std::function<void()> finishLoading);
  // Destroys what is left in the level container ahead of the level root, and the roots of every
  // entry other than the current one.
  void unloadLevels();
  // The scene that plays table position `position`: levelSceneName + " " + (position / subLevelCount + 1).
  std::string LevelSceneName(int position) const;
  int PositionOf(const LevelInfo* info) const;  // -1 when `info` is not an entry of Levels
  void RefreshLoopedLevels();  // after Levels changed

  int LevelCount() const;         // entries of the level table
  int CurrentLevelCoins() const;  // coins the loaded level asks for

  // ---- 4. frame
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;  // clears Instance when it is this manager

 private:
  static void PlayImmediate(HapticPattern pattern);
  static void Play(HapticPattern pattern);
  void SendProgression(ProgressionStatus status);
  LevelInfo* RandomLoopedLevel();
  void StopLevelFinalTween();
  // A call `seconds` of real time from now, for the end-of-run panels.
  void AfterRealSeconds(float seconds, std::function<void()> fn);
  EventHandle clickSound_;
  bool resetting_ = false;  // inside reset(): a rig that hears OnGameReset is reset by it at the end
};

}  // namespace cb
