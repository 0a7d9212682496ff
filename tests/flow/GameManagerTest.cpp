// The game manager: haptic spacing and queue, deferred calls, run flags and the reset order.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "camera/CameraManager.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "player/Player.h"

namespace cb {
namespace {

// Drives a GameManager in a World stepped by hand at 1/60 s and checks what reaches the recorded
// haptics and analytics, the saved level index and the scene objects. The pulse queue, the
// deferred calls, the events and Instance are static, so tests call through the class while the
// manager in their own world works the queues off during Step. Expected results are therefore
// often frame counts: 4 frames are 0.067 s, 60 are one second.
constexpr float FRAME = 1.0f / 60.0f;

// The pointers reach into objects the world owns, so they hold only while the rig lives. The
// recorder casts are unchecked and rely on Config() installing exactly those two types.
struct Rig {
  World world;
  RecordingHaptics* haptics;
  RecordingAnalytics* analytics;
  GameManager* manager;

  Rig() : world(Config()) {
    haptics = static_cast<RecordingHaptics*>(&world.haptics());
    analytics = static_cast<RecordingAnalytics*>(&world.analytics());
    manager = world.CreateObject("GameManager").AddComponent<GameManager>();
  }
  static WorldConfig Config() {
    WorldConfig c;
    c.haptics = std::make_unique<RecordingHaptics>();
    c.analytics = std::make_unique<RecordingAnalytics>();
    return c;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(FRAME);
  }
};

TEST(GameManager, ImmediatePulsesKeepTheirSpacingAndStartDropped) {
  Rig r;
  GameManager::VIB_Soft_Instance();  // timeVibrate starts at 0: dropped
  EXPECT_TRUE(r.haptics->pulses.empty());

  r.Frames(4);  // 0.067 s
  GameManager::VIB_Soft_Instance();  // plays, timer back to 0
  r.Frames(2);  // 0.033 s later
  GameManager::VIB_Heavy_Instance();  // too close: dropped (the timer is shared by all patterns)
  r.Frames(2);  // 0.067 s after the first
  // Plays because the call dropped two frames ago left the timer running. Had it restarted the
  // timer, only 0.033 s would have passed here and this pulse would be dropped too.
  GameManager::VIB_Heavy_Instance();
  ASSERT_EQ(r.haptics->pulses.size(), 2u);
  EXPECT_EQ(r.haptics->pulses[0].pattern, HapticPattern::Soft);
  EXPECT_EQ(r.haptics->pulses[1].pattern, HapticPattern::Heavy);
}

TEST(GameManager, QueuedPulsesPlayEverySecondFrameAtSixtyFps) {
  Rig r;
  r.Frames(1);
  GameManager::VIB_Success();
  GameManager::VIB_Success();
  GameManager::VIB_Success();
  std::vector<int> playedOn;
  for (int frame = 1; frame <= 8; ++frame) {
    const std::size_t before = r.haptics->pulses.size();
    r.world.Step(FRAME);
    if (r.haptics->pulses.size() > before) playedOn.push_back(frame);
  }
  EXPECT_EQ(playedOn, (std::vector<int>{2, 4, 6}));
  for (const auto& p : r.haptics->pulses) EXPECT_EQ(p.pattern, HapticPattern::Success);
  EXPECT_TRUE(GameManager::vibrates.empty());
  // Frames 7 and 8 were idle, yet the timer reads exactly 0: no waiting time is saved up while the
  // queue is empty.
  EXPECT_EQ(r.manager->VibrateTime, 0.0f);
}

TEST(GameManager, DeferredCallsRunFiftyOneAFrameInOrder) {
  Rig r;
  r.Frames(1);
  std::vector<int> ran;
  for (int i = 0; i < 120; ++i) GameManager::FrameFireFuntions.push_back([&ran, i] { ran.push_back(i); });
  std::vector<std::size_t> perFrame;
  for (int f = 0; f < 4; ++f) {
    const std::size_t before = ran.size();
    r.world.Step(FRAME);
    perFrame.push_back(ran.size() - before);
  }
  // 120 calls against a budget of 51 a frame: 51, then 51 of the remaining 69, then the last 18,
  // then nothing.
  EXPECT_EQ(perFrame, (std::vector<std::size_t>{51, 51, 18, 0}));
  for (int i = 0; i < 120; ++i) ASSERT_EQ(ran[static_cast<std::size_t>(i)], i);
}

TEST(GameManager, AFailingOrEmptyDeferredCallIsDroppedAndTheQueueGoesOn) {
  Rig r;
  r.Frames(1);
  int ran = 0;
  // The throwing call and the empty one stand first, so the third runs only if neither ends the
  // loop nor stays at the head of the queue.
  GameManager::FrameFireFuntions.push_back([] { throw std::runtime_error("broken"); });
  GameManager::FrameFireFuntions.push_back(nullptr);
  GameManager::FrameFireFuntions.push_back([&] {
    ++ran;
    // Appended while running: runs in the same frame while the budget allows.
    GameManager::FrameFireFuntions.push_back([&] { ++ran; });
  });
  r.world.Step(FRAME);
  EXPECT_EQ(ran, 2);
  EXPECT_TRUE(GameManager::FrameFireFuntions.empty());
  // All four entries count against the frame's budget: the one that threw, the empty one, the
  // counting one and the one it appended.
  EXPECT_EQ(r.manager->FrameFireFuntionsFireCount, 4);
}

TEST(GameManager, StartGameSendsTheStartEventAndSetsTheRunFlags) {
  Rig r;
  r.manager->currentLevelIndex = 3;
  r.Frames(1);
  EXPECT_EQ(r.analytics->initializeCount, 1);

  // The method OnGame and the flag onGame differ only in case. The method leaves the flag false;
  // StartGame is what sets it.
  r.manager->OnGame();  // only lets the character move
  EXPECT_FALSE(r.manager->onGame);
  EXPECT_TRUE(r.analytics->events.empty());

  r.manager->StartGame();
  EXPECT_TRUE(r.manager->onGame);
  EXPECT_TRUE(r.manager->IsGameStarted);
  ASSERT_EQ(r.analytics->events.size(), 1u);
  EXPECT_EQ(r.analytics->events[0].status, ProgressionStatus::Start);
  EXPECT_EQ(r.analytics->events[0].progression, "3");
}

TEST(GameManager, GameFinishedWinsOnlyAStartedRunWithACoinGoal) {
  struct Case {
    const char* what;
    bool started;
    int total;
    int collected;
    bool wins;
  };
  // A win needs a started run, a goal above zero and that goal reached. The third case shows why
  // the goal is tested on its own: comparing 5 coins with a goal of 0 would already count as
  // reached.
  const Case cases[] = {
      {"goal reached", true, 3, 3, true},
      {"goal not reached", true, 3, 2, false},
      {"no coin goal", true, 0, 5, false},
      {"run not started", false, 3, 3, false},
  };
  for (const Case& c : cases) {
    Rig r;
    r.Frames(1);
    if (c.started) r.manager->StartGame();
    r.manager->coinsTotal = c.total;
    r.manager->coinsCollected = c.collected;
    // Drops the Start event, so that a Complete event from GameFinished stands at index 0.
    r.analytics->events.clear();
    r.manager->GameFinished();
    const bool won = !r.analytics->events.empty() && r.analytics->events[0].status == ProgressionStatus::Complete;
    EXPECT_EQ(won, c.wins) << c.what;
    if (c.wins) {
      EXPECT_FALSE(r.manager->onGame) << c.what;
    }
  }
}

TEST(GameManager, WinAndGameOverShowTheirPanelOneRealSecondLater) {
  struct Case {
    const char* what;
    void (GameManager::*end)();
    ProgressionStatus status;
    bool completed;
  };
  const Case cases[] = {{"win", &GameManager::Win, ProgressionStatus::Complete, true},
                        {"game over", &GameManager::GameOver, ProgressionStatus::Fail, false}};
  for (const Case& c : cases) {
    Rig r;
    auto* panels = r.world.CreateObject("UI").AddComponent<UIManager>();
    GameObject& complete = r.world.CreateObject("Complete");
    GameObject& fail = r.world.CreateObject("Fail");
    GameObject& busted = r.world.CreateObject("Busted");
    complete.SetActive(false);
    fail.SetActive(false);
    panels->complete_Panel = &complete;
    panels->fail_Panel = &fail;
    panels->BustedPanel = &busted;
    r.manager->currentLevelIndex = 12;
    r.Frames(1);
    r.manager->StartGame();
    r.analytics->events.clear();
    r.world.time().timeScale = 0.0f;  // a frozen game still shows its panel on time
    LogCapture log;
    (r.manager->*c.end)();
    EXPECT_FALSE(r.manager->onGame) << c.what;
    ASSERT_EQ(r.analytics->events.size(), 1u) << c.what;
    EXPECT_EQ(r.analytics->events[0].status, c.status) << c.what;
    EXPECT_EQ(r.analytics->events[0].progression, "12") << c.what;
    // 59 frames are 0.983 s, just before the panel is due, and two more make 1.017 s. The margin
    // on both sides keeps float rounding around frame 60 from deciding the result.
    r.Frames(59);
    EXPECT_FALSE(complete.activeSelf() || fail.activeSelf()) << c.what;
    r.Frames(2);
    EXPECT_EQ(complete.activeSelf(), c.completed) << c.what;
    EXPECT_EQ(fail.activeSelf(), !c.completed) << c.what;
    EXPECT_FALSE(busted.activeSelf()) << c.what;
    EXPECT_EQ(log.Count("win"), c.completed ? 1 : 0) << c.what;
    // The win case ends with three pulses still in this static queue. The game over case that
    // follows expects none, so the queue has to be emptied between one manager and the next.
    EXPECT_EQ(GameManager::vibrates.size(), c.completed ? 3u : 0u) << c.what;
  }
}

TEST(GameManager, ResetFiresLevelLoadedThenLocalResetThenGameReset) {
  Rig r;
  r.world.CreateObject("Player").AddComponent<Player>();
  r.Frames(1);
  std::vector<std::string> order;
  EventHandle a = GameManager::OnLevelLoaded.Add([&] { order.push_back("OnLevelLoaded"); });
  EventHandle b = GameManager::OnLocalReset.Add([&] { order.push_back("OnLocalReset"); });
  EventHandle c = GameManager::OnGameReset.Add([&] { order.push_back("OnGameReset"); });
  r.manager->IsGameStarted = true;
  r.manager->reset();
  EXPECT_EQ(order, (std::vector<std::string>{"OnLevelLoaded", "OnLocalReset", "OnGameReset"}));
  EXPECT_FALSE(r.manager->IsGameStarted);
  EXPECT_EQ(r.manager->BonusMult, 1);
  // The handlers write into the local vector, so they are removed before it goes out of scope; an
  // event still holding them would call into a dead variable.
  GameManager::OnLevelLoaded.Remove(a);
  GameManager::OnLocalReset.Remove(b);
  GameManager::OnGameReset.Remove(c);
}

// The rig is reset once in a game reset: by the reset event, or directly when it no longer hears it.
TEST(GameManager, AResetPutsTheCameraRigBackAlsoOneThatNoLongerHearsTheResetEvent) {
  for (const bool madeInactiveAndActive : {false, true}) {
    SCOPED_TRACE(madeInactiveAndActive ? "the rig was made inactive and active again" : "the rig hears the event");
    Rig r;
    r.world.BeginConstruction();
    Player* player = r.world.CreateObject("Player").AddComponent<Player>();
    CameraManager* rig = r.world.CreateObject("Rig").AddComponent<CameraManager>();
    rig->follow = &player->transform();
    r.world.EndConstruction();
    r.Frames(1);
    if (madeInactiveAndActive) {
      // Switching the object off ends the rig's listening and switching it on does not bring it
      // back, so here reset() has to reach the rig directly.
      rig->gameObject().SetActive(false);
      rig->gameObject().SetActive(true);
    }
    EXPECT_EQ(rig->HearsGameReset(), !madeInactiveAndActive);
    rig->transform().SetPosition({5.0f, 0.0f, 5.0f});
    rig->transform().SetRotation(math::Euler({0.0f, 90.0f, 0.0f}));
    r.manager->reset();
    EXPECT_EQ(rig->transform().position(), player->transform().position());
    // A quaternion and its negative are the same rotation, hence the absolute value. A rig left at
    // the 90 degree turn would give cos 45, about 0.707.
    EXPECT_NEAR(std::abs(glm::dot(rig->transform().rotation(), math::Identity())), 1.0f, 1e-6f);
  }
}

TEST(GameManager, LevelIndexReadAtCreationAndWrittenByLevelChanges) {
  WorldConfig config;
  World world(std::move(config));
  world.store().SetInt("LevelIndex", 2);
  auto* gm = world.CreateObject("GameManager").AddComponent<GameManager>();
  EXPECT_EQ(gm->currentLevelIndex, 2);
  EXPECT_EQ(world.time().targetFrameRate, 60);
  // No frame is stepped between these calls, so the index is stored when the change is asked for,
  // not when a level arrives: 2 to 3, then back to 2.
  gm->LoadNextLevel();
  EXPECT_EQ(world.store().GetInt("LevelIndex", -1), 3);
  gm->LoadPreviewsLevel();
  EXPECT_EQ(world.store().GetInt("LevelIndex", -1), 2);
  gm->Restart();  // does not write the index
  // Changes the store behind the manager, which still holds 2. If Restart wrote its own index, the
  // last read would give 2 instead of 7.
  world.store().SetInt("LevelIndex", 7);
  gm->Restart();
  EXPECT_EQ(world.store().GetInt("LevelIndex", -1), 7);
}

TEST(GameManager, ADamagedSavedLevelIndexStartsFromTheFirstLevelWithAWarning) {
  struct Case {
    int stored;
    int level;
    bool warned;
  };
  // -3 lies below the first level, and 2147483647 is the largest int, so adding one for the next
  // level would overflow. 1000000 is large but usable and is kept.
  for (const Case& c : {Case{-3, 0, true}, Case{2147483647, 0, true}, Case{1000000, 1000000, false}}) {
    World world;
    world.store().SetInt("LevelIndex", c.stored);
    LogCapture log;
    auto* gm = world.CreateObject("GameManager").AddComponent<GameManager>();
    EXPECT_EQ(gm->currentLevelIndex, c.level) << c.stored;
    EXPECT_EQ(log.Contains("LevelIndex: saved level index"), c.warned) << c.stored;
    EXPECT_EQ(world.store().GetInt("LevelIndex", -1), c.stored) << "the saved value is left for the next level change";
  }
}

TEST(GameManager, ALoadWhileLoadingIsDroppedAndTheFirstCompletesOnce) {
  Rig r;
  r.Frames(1);
  int first = 0, second = 0;
  EXPECT_TRUE(r.manager->LoadLevel(0, [&] { ++first; }));
  EXPECT_TRUE(r.manager->isLoading);
  // The second completion is dropped with its load, not queued behind the first, so second is
  // still 0 after the frames below.
  EXPECT_FALSE(r.manager->LoadLevel(0, [&] { ++second; }));
  r.Frames(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(r.manager->isLoading);

  r.manager->IsGameStarted = true;
  r.manager->Restart();  // reloads and resets: the start panel waits again
  // Read before a frame is stepped: the flag falls during the Restart call itself, not when the
  // reload is done.
  EXPECT_FALSE(r.manager->IsGameStarted);
  r.Frames(2);
  EXPECT_EQ(r.manager->BonusMult, 1);
}

TEST(GameManager, DerivedLevelValues) {
  World world;
  auto* gm = world.CreateObject("GameManager").AddComponent<GameManager>();
  // The method, unlike the raw field, gives at least 1, so an unset 0 means one sub-level per
  // scene and the result can be divided by.
  for (int sub : {0, 1}) {
    gm->SubLevelCount = sub;
    EXPECT_EQ(gm->subLevelCount(), 1);
  }
  gm->SubLevelCount = 3;
  EXPECT_EQ(gm->subLevelCount(), 3);
  gm->currentLevelIndex = 4;
  EXPECT_EQ(gm->PreviewsLevelIndex(), 3);
  EXPECT_EQ(gm->NextLevelIndex(), 5);
}

TEST(GameManager, RunSingletonsForgetADestroyedObjectButNotANewerOne) {
  Rig r;
  UIManager* ui = r.world.CreateObject("UI").AddComponent<UIManager>();
  CameraManager* rig = r.world.CreateObject("Rig").AddComponent<CameraManager>();
  Player* first = r.world.CreateObject("Player").AddComponent<Player>();
  Player* second = r.world.CreateObject("Player2").AddComponent<Player>();
  r.Frames(1);
  ASSERT_EQ(Player::Instance, second);

  r.world.Destroy(first->gameObject());  // not the instance: the newer character stays registered
  r.Frames(1);
  EXPECT_EQ(Player::Instance, second);

  // The list type is spelled out because four different pointer types have to become Component*.
  // The frame after it lets the destruction take effect before the pointers are read.
  for (Component* c : std::initializer_list<Component*>{r.manager, ui, rig, second}) r.world.Destroy(c->gameObject());
  r.Frames(1);
  EXPECT_EQ(GameManager::Instance, nullptr);
  EXPECT_EQ(UIManager::Instance, nullptr);
  EXPECT_EQ(CameraManager::Instance, nullptr);
  EXPECT_EQ(Player::Instance, nullptr);
  // With no manager left the static accessor still answers, giving 0.
  EXPECT_EQ(GameManager::_levelIndex(), 0);
}

}  // namespace
}  // namespace cb
