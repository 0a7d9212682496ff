// Delayed calls, invokes by name and routines, driven at a fixed frame time of 0.1 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Scheduler.h"
#include "platform/scene/World.h"
#include "support/Probe.h"

namespace cb {
namespace {

using test::Probe;

constexpr float DT = 0.1f;

// The 1-based frame in which the call runs (the frame count is the index of the running frame).
long long FrameNow(World& w) { return w.time().frameCount + 1; }

// Runs frames until `done` holds; returns how many frames that took (or -1 after `limit`).
template <class Done>
int FramesUntil(World& w, Done done, int limit = 200) {
  for (int i = 1; i <= limit; ++i) {
    w.Step(DT);
    if (done()) return i;
  }
  return -1;
}

TEST(Scheduler, DelaysCountScaledOrRealTime) {
  World world;
  auto& s = world.GetSystem<Scheduler>();
  world.time().timeScale = 0.25f;
  long long scaledAt = 0, realAt = 0, zeroAt = 0, chainedAt = 0;
  s.After(1.0f, [&] { scaledAt = FrameNow(world); });
  s.After(
      1.0f, [&] { realAt = FrameNow(world); }, /*unscaled=*/true);
  // A zero delay runs in this frame's pass; one asked for from inside a pass waits for the next.
  s.After(0.0f, [&] {
    zeroAt = FrameNow(world);
    s.After(0.0f, [&] { chainedAt = FrameNow(world); });
  });
  EXPECT_EQ(s.pendingCount(), 3u);
  for (int i = 0; i < 45; ++i) world.Step(DT);
  EXPECT_EQ(realAt, 10);    // 10 frames of 0.1 real seconds
  EXPECT_EQ(scaledAt, 40);  // a quarter of the speed: 40 frames
  EXPECT_EQ(zeroAt, 1);
  EXPECT_EQ(chainedAt, 2);
  EXPECT_EQ(s.pendingCount(), 0u);

  // Frozen time holds scaled calls and lets real-time ones through.
  world.time().timeScale = 0.0f;
  bool scaled = false, real = false;
  s.After(0.05f, [&] { scaled = true; });
  s.After(
      0.05f, [&] { real = true; }, true);
  for (int i = 0; i < 20; ++i) world.Step(DT);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
}

TEST(Scheduler, CallsDueInOneFrameRunInDueOrderThenAskingOrder) {
  World world;
  auto& s = world.GetSystem<Scheduler>();
  std::string order;
  s.After(0.3f, [&] { order += "c"; });
  s.After(0.25f, [&] { order += "a"; });
  s.After(0.25f, [&] { order += "b"; });
  s.After(0.1f, [&] { order += "0"; });
  world.Step(0.5f);
  EXPECT_EQ(order, "0abc");
}

TEST(Scheduler, CancelledCallsAndInvokesNeverRun) {
  LogCapture log;
  World world;
  auto& s = world.GetSystem<Scheduler>();
  auto* probe = world.CreateObject("p").AddComponent<Probe>();
  int ran = 0;

  TaskHandle h = s.After(0.2f, [&] { ++ran; });
  EXPECT_TRUE(s.IsPending(h));
  s.Cancel(h);
  EXPECT_FALSE(h);
  // A call may cancel another that is due in the same frame.
  TaskHandle later = s.After(0.3f, [&] { ++ran; });
  s.After(0.3f, [&] { s.Cancel(later); });  // asked later, so it runs after `later`...
  TaskHandle victim = s.After(0.35f, [&] { ran += 100; });
  s.After(0.32f, [&] { s.Cancel(victim); });  // ...but this one runs first by due time

  s.Invoke(*probe, "Poke", 0.2f);
  s.Invoke(*probe, "Poke", 0.4f);
  s.Invoke(*probe, "Poke", 0.3f);
  EXPECT_TRUE(s.IsInvoking(*probe));
  EXPECT_TRUE(s.IsInvoking(*probe, "Poke"));
  EXPECT_FALSE(s.IsInvoking(*probe, "Add"));
  world.Step(0.25f);
  EXPECT_EQ(probe->counter, 1);
  s.CancelInvoke(*probe, "Poke");
  EXPECT_FALSE(s.IsInvoking(*probe));

  // Methods that cannot be invoked say so and do nothing.
  s.Invoke(*probe, "Missing", 0.0f);
  s.Invoke(*probe, "Add", 0.0f);
  EXPECT_TRUE(log.Contains("has no method Missing"));
  EXPECT_TRUE(log.Contains("Add takes an argument"));

  for (int i = 0; i < 10; ++i) world.Step(DT);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(probe->counter, 1);
  EXPECT_EQ(s.pendingCount(), 0u);
}

TEST(Scheduler, OwnedCallsAndInvokesAreDroppedWithTheirOwner) {
  World world;
  auto& s = world.GetSystem<Scheduler>();
  GameObject& a = world.CreateObject("a");
  auto* owner = a.AddComponent<Probe>();
  GameObject& b = world.CreateObject("b");
  auto* lone = b.AddComponent<Probe>();
  auto* survivor = world.CreateObject("c").AddComponent<Probe>();
  int ran = 0;
  s.After(
      0.5f, [&] { ++ran; }, false, owner);
  s.Invoke(*owner, "Poke", 0.5f);
  s.Invoke(*lone, "Poke", 0.5f);
  s.Invoke(*survivor, "Poke", 0.5f);

  // Inactive and disabled targets still get their invokes; destroyed ones do not.
  survivor->gameObject().SetActive(false);
  world.Step(DT);
  world.Destroy(a);
  world.Destroy(*lone);  // the component alone
  for (int i = 0; i < 10; ++i) world.Step(DT);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(survivor->counter, 1);
  EXPECT_EQ(s.pendingCount(), 0u);
}

// Marks the journal when the routine's frame is torn down, to show locals are destroyed on a stop.
struct Guard {
  std::vector<std::string>* log;
  ~Guard() { log->push_back("frame gone"); }
};

Routine Inner(World& w, std::vector<std::string>& log) {
  log.push_back("inner " + std::to_string(FrameNow(w)));
  co_await WaitForSecondsRealtime{0.2f};
  log.push_back("inner done " + std::to_string(FrameNow(w)));
}

Routine Sequence(World& w, std::vector<std::string>& log) {
  Guard g{&log};
  log.push_back("start " + std::to_string(FrameNow(w)));
  co_await WaitForSeconds{0.25f};
  log.push_back("waited " + std::to_string(FrameNow(w)));
  co_await NextFrame{};
  log.push_back("next " + std::to_string(FrameNow(w)));
  co_await Inner(w, log);
  log.push_back("end " + std::to_string(FrameNow(w)));
}

TEST(Scheduler, RoutineResumesAcrossFramesAndRunsNestedRoutinesToTheirEnd) {
  World world;
  auto& s = world.GetSystem<Scheduler>();
  auto* owner = world.CreateObject("o").AddComponent<Probe>();
  std::vector<std::string> log;
  world.Step(DT);  // the routine starts between frames 1 and 2
  TaskHandle h = s.StartRoutine(*owner, Sequence(world, log));
  EXPECT_EQ(log, (std::vector<std::string>{"start 2"}));  // ran at once up to its first wait
  EXPECT_TRUE(s.IsPending(h));
  for (int i = 0; i < 10; ++i) world.Step(DT);
  // Started at 0.1 s: 0.25 s later is frame 4 (0.4 s); then frame 5; the inner routine starts in 5 and
  // waits 0.2 s to frame 7, and the outer one ends in that same pass.
  EXPECT_EQ(log, (std::vector<std::string>{"start 2", "waited 4", "next 5", "inner 5", "inner done 7", "end 7",
                                           "frame gone"}));
  EXPECT_FALSE(s.IsPending(h));
  EXPECT_EQ(s.pendingCount(), 0u);
}

Routine Forever(std::vector<std::string>& log, int& ticks) {
  Guard g{&log};
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

Routine StopsItself(Scheduler& s, TaskHandle& self, int& ticks) {
  for (;;) {
    if (++ticks == 3) s.StopRoutine(self);
    co_await WaitForSeconds{0.0f};
  }
}

TEST(Scheduler, RoutinesStopByHandleByOwnerAndWithTheirObject) {
  World world;
  auto& s = world.GetSystem<Scheduler>();
  struct Case {
    const char* what;
    std::function<void(World&, Scheduler&, GameObject&, Probe&, TaskHandle&)> stop;
    bool restartAfterReactivation;
  };
  const Case cases[] = {
      {"stopped by handle", [](World&, Scheduler& sch, GameObject&, Probe&, TaskHandle& h) { sch.StopRoutine(h); },
       false},
      {"stop all on the owner",
       [](World&, Scheduler& sch, GameObject&, Probe& p, TaskHandle&) { sch.StopAllRoutines(p); }, false},
      {"object deactivated, then active again",
       [](World&, Scheduler&, GameObject& g, Probe&, TaskHandle&) {
         g.SetActive(false);
         g.SetActive(true);
       },
       true},
      {"parent deactivated",
       [](World&, Scheduler&, GameObject& g, Probe&, TaskHandle&) {
         g.transform().parent()->gameObject().SetActive(false);
       },
       false},
      {"object destroyed at the end of the frame",
       [](World& w, Scheduler&, GameObject& g, Probe&, TaskHandle&) { w.Destroy(g); }, false},
      {"object destroyed at once",
       [](World& w, Scheduler&, GameObject& g, Probe&, TaskHandle&) { w.DestroyImmediate(g); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& parent = world.CreateObject("parent");
    GameObject& g = world.CreateObject("g", &parent.transform());
    auto* owner = g.AddComponent<Probe>();
    std::vector<std::string> log;
    int ticks = 0;
    TaskHandle h = s.StartRoutine(*owner, Forever(log, ticks));
    for (int i = 0; i < 3; ++i) world.Step(DT);
    EXPECT_EQ(ticks, 4);
    c.stop(world, s, g, *owner, h);
    world.Step(DT);
    EXPECT_EQ(log, (std::vector<std::string>{"frame gone"}));
    for (int i = 0; i < 3; ++i) world.Step(DT);
    EXPECT_EQ(ticks, 4) << "a stopped routine ran on";
    EXPECT_FALSE(s.IsPending(h));
    if (c.restartAfterReactivation) {
      TaskHandle again = s.StartRoutine(*owner, Forever(log, ticks));
      EXPECT_TRUE(s.IsPending(again));
      s.StopRoutine(again);
    }
    world.DestroyImmediate(parent);
  }
  EXPECT_EQ(s.pendingCount(), 0u);

  // A routine may stop itself; an inactive object cannot start one.
  auto* owner = world.CreateObject("self").AddComponent<Probe>();
  TaskHandle self;
  int ticks = 0;
  self = s.StartRoutine(*owner, StopsItself(s, self, ticks));
  for (int i = 0; i < 6; ++i) world.Step(DT);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(s.pendingCount(), 0u);
  LogCapture capture;
  owner->gameObject().SetActive(false);
  std::vector<std::string> log;
  EXPECT_FALSE(s.StartRoutine(*owner, Forever(log, ticks)));
  EXPECT_TRUE(capture.Contains("inactive"));
  EXPECT_TRUE(log.empty());  // the routine was dropped before its body began
}

TEST(Scheduler, ARoutineStartedInUpdateWaitsForTheNextFrame) {
  struct Starter : Component {
    std::function<void()> once;
    void Update() override {
      if (!once) return;
      auto f = std::move(once);
      once = nullptr;
      f();
    }
  };
  std::vector<std::string> log;  // outlives the world, whose teardown ends the routine
  int ticks = 0;
  World world;
  auto& s = world.GetSystem<Scheduler>();
  auto* starter = world.CreateObject("starter").AddComponent<Starter>();
  world.Step(DT);
  starter->once = [&] { s.StartRoutine(*starter, Forever(log, ticks)); };
  world.Step(DT);  // started in this frame's Update: the scheduler pass after it must not resume it
  EXPECT_EQ(ticks, 1);
  world.Step(DT);
  EXPECT_EQ(ticks, 2);
}

TEST(Scheduler, RoutinesStillWaitingWhenTheWorldEndsAreTornDown) {
  std::vector<std::string> log;
  int ticks = 0;
  {
    World world;
    auto* owner = world.CreateObject("o").AddComponent<Probe>();
    world.GetSystem<Scheduler>().StartRoutine(*owner, Forever(log, ticks));
    world.Step(DT);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"frame gone"}));
}

}  // namespace
}  // namespace cb
