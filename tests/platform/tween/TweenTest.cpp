// Tweens driven by a world stepped at a fixed frame time.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"

namespace cb {
namespace {

// These tests drive tweens through a World whose clock moves only when Step is called, so expected
// values can be worked out from the number of frames. A test starts tweens through the Tweens
// functions, advances with Frames, then reads back the transform, the callback counters or the
// handle. Frame counts and step sizes are chosen so that checks fall on known points of the curve:
// 30 frames of DT are half of a one-second tween. Callbacks capture locals by reference, so they
// run while the test body is still stepping the world. Several tests also check that TweenSystem
// holds no active tweens once the work is over.
constexpr float DT = 1.0f / 60.0f;

// The world advances by frames * dt in equal steps, not in one jump. Callers rely on this where
// callbacks or reports are counted per step.
void Frames(World& world, int frames, float dt = DT) {
  for (int i = 0; i < frames; ++i) world.Step(dt);
}

// The tolerance absorbs the rounding that builds up from adding 1/60 many times; what names the
// checkpoint when a component is off.
void ExpectVec(const Vec3& got, const Vec3& want, const char* what, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

TEST(Tween, MoveIsAtItsMidpointHalfwayAndAtTheEndAfterwards) {
  World world;
  Transform& t = world.CreateObject("box").transform();
  t.SetPosition({2, 0, 0});
  int completed = 0;
  // The target is absolute and the start is the position at launch: x runs 2 to 4, so halfway is 2
  // + 2 * 0.5 = 3.
  TweenHandle h = Tweens::Move(t, {4, 2, -2}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  Frames(world, 30);
  ExpectVec(t.position(), {3, 1, -1}, "linear midpoint");
  EXPECT_TRUE(h.IsPlaying());
  // Sixty frames make up the full second. Auto-kill is left on, so finishing also makes the handle
  // inactive.
  Frames(world, 30);
  ExpectVec(t.position(), {4, 2, -2}, "end");
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(h.IsActive());
  // Stepping on past the end shows that completion is not reported again.
  Frames(world, 10);
  EXPECT_EQ(completed, 1);
}

TEST(Tween, DefaultEasingIsOutQuad) {
  World world;
  Transform& t = world.CreateObject("box").transform();
  // No SetEase here, so the default curve decides: 4 * 0.75 = 3, where a linear move would stand
  // at 2.
  Tweens::LocalMove(t, {4, 0, 0}, 1.0f);
  Frames(world, 30);
  EXPECT_NEAR(t.localPosition().x, 3.0f, 1e-3f);  // out-quad at 0.5 is 0.75
}

TEST(Tween, JumpReachesItsHopHeightAtTheMiddleOfEachHop) {
  World world;
  Transform& t = world.CreateObject("coin").transform();
  // Three hops of height 2 over 0.6 s from (0,0,0) to (6,0,0): hop middles at 0.1, 0.3, 0.5 s.
  Tweens::Jump(t, {6, 0, 0}, 2.0f, 3, 0.6f).SetEase(Ease::Linear);
  // Each hop lasts 0.2 s, so steps of 0.05 s land exactly on hop middles and landings.
  const float dt = 0.05f;
  // The frame counts run from the previous check, not from the start: 2, 4, 6, 10 and 12 frames in
  // total, or 0.1, 0.2, 0.3, 0.5 and 0.6 s.
  const struct {
    int frames;
    Vec3 at;
  } checks[] = {{2, {1, 2, 0}}, {2, {2, 0, 0}}, {2, {3, 2, 0}}, {4, {5, 2, 0}}, {2, {6, 0, 0}}};
  for (const auto& c : checks) {
    Frames(world, c.frames, dt);
    ExpectVec(t.position(), c.at, "hop");
  }
}

TEST(Tween, HudNodeHopsInScreenPointsThenGlides) {
  World world;
  GameObject& g = world.CreateObject("score");
  auto* rect = g.AddComponent<RectTransform>();
  rect->anchoredPosition = {100, 100};
  Vec2 landed{0.0f};
  // Two hops of 10 points to (120, 100) over 0.5 s, then a glide to (300, 500).
  Tweens::AnchorJump(*rect, {120, 100}, 10.0f, 2, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
    // The landing point is saved here because the glide started next overwrites anchoredPosition.
    landed = rect->anchoredPosition;
    Tweens::AnchorMove(*rect, {300, 500}, 0.5f).SetEase(Ease::Linear);
  });
  // An eighth of a second is a quarter of the jump and the middle of its first hop: x = 100 + 20 /
  // 4, y = 100 + 10.
  Frames(world, 1, 0.125f);
  EXPECT_NEAR(rect->anchoredPosition.x, 105.0f, 1e-3f);
  EXPECT_NEAR(rect->anchoredPosition.y, 110.0f, 1e-3f);
  Frames(world, 3, 0.125f);
  EXPECT_NEAR(landed.x, 120.0f, 1e-3f);
  EXPECT_NEAR(landed.y, 100.0f, 1e-3f);
  // The glide began when the jump ended at 0.5 s, so two more frames are half of it: x = 120 + 180
  // / 2, y = 100 + 400 / 2.
  Frames(world, 2, 0.125f);
  EXPECT_NEAR(rect->anchoredPosition.x, 210.0f, 1e-3f);
  EXPECT_NEAR(rect->anchoredPosition.y, 300.0f, 1e-3f);
  // Kill returns how many tweens it stopped. The finished jump no longer counts, which leaves the
  // glide, found through the object that owns the rect.
  EXPECT_EQ(Tweens::Kill(g), 1);
}

TEST(Tween, RelativeSpinBeyondAFullTurnLoopsForever) {
  World world;
  Transform& t = world.CreateObject("spinner").transform();
  // +360 about z every 7 s, linear, restart at each loop.
  TweenHandle h = Tweens::LocalRotate(t, {0, 0, 360}, 7.0f, RotateMode::FastBeyond360)
                      .SetRelative()
                      .SetEase(Ease::Linear)
                      .SetLoops(-1, LoopType::Restart);
  // A quarter second is exact in binary, so the steps add up to 1.75 s and 10.5 s without drift.
  const float dt = 0.25f;
  Frames(world, 7, dt);  // 1.75 s: a quarter turn
  EXPECT_NEAR(math::Angle(t.localRotation(), math::Euler(0, 0, 90)), 0.0f, 0.1f);
  Frames(world, 35, dt);  // 10.5 s: half way round the second turn
  EXPECT_NEAR(math::Angle(t.localRotation(), math::Euler(0, 0, 180)), 0.0f, 0.1f);
  EXPECT_TRUE(h.IsPlaying());
}

TEST(Tween, LoopKinds) {
  struct Case {
    const char* what;
    LoopType type;
    int loops;
    // Time elapsed when x is read, which may lie beyond the last loop: 5.0 s against three
    // one-second loops checks the value a finished tween leaves behind.
    float seconds;
    float expectedX;
  };
  // 0 -> 2 over 1 s, linear.
  const Case cases[] = {
      {"restart: second loop halfway", LoopType::Restart, 3, 1.5f, 1.0f},
      {"yoyo: second loop runs back", LoopType::Yoyo, 2, 1.5f, 1.0f},
      {"yoyo: ends back at the start", LoopType::Yoyo, 2, 3.0f, 0.0f},
      {"incremental: third loop goes on", LoopType::Incremental, 3, 2.5f, 5.0f},
      {"incremental: ends three lengths on", LoopType::Incremental, 3, 5.0f, 6.0f},
      {"restart: ends at the end value", LoopType::Restart, 2, 5.0f, 2.0f},
  };
  for (const Case& c : cases) {
    World world;
    Transform& t = world.CreateObject("x").transform();
    // Incremental shifts the range by its own length at each loop: at 2.5 s two full loops give 4
    // and half of the third adds 1, so x is 5.
    Tweens::LocalMove(t, {2, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    Frames(world, static_cast<int>(c.seconds / 0.25f), 0.25f);
    EXPECT_NEAR(t.localPosition().x, c.expectedX, 1e-3f) << c.what;
  }
}

TEST(Tween, SpeedBasedMoveTakesDistanceOverSpeed) {
  World world;
  Transform& t = world.CreateObject("vehicle").transform();
  bool arrived = false;
  // 15 units at 5 units a second: 3 seconds.
  Tweens::Move(t, {15, 0, 0}, 5.0f).SetSpeedBased().SetEase(Ease::Linear).OnComplete([&] { arrived = true; });
  // With SetSpeedBased the third argument of Move is a speed, not a duration. Eleven frames are
  // 2.75 s, and 2.75 * 5 = 13.75, one frame short of arrival.
  Frames(world, 11, 0.25f);
  EXPECT_NEAR(t.position().x, 13.75f, 1e-3f);
  EXPECT_FALSE(arrived);
  Frames(world, 1, 0.25f);
  EXPECT_TRUE(arrived);
}

TEST(Tween, DelayedCallInUnscaledTimeIgnoresTimeScale) {
  World world;
  world.time().timeScale = 0.25f;
  int realCalls = 0, scaledCalls = 0;
  // The last argument selects unscaled time; the call below leaves it out and so waits in scaled
  // time, four times as long here.
  Tweens::DelayedCall(world, 1.0f, [&] { ++realCalls; }, true);
  Tweens::DelayedCall(world, 1.0f, [&] { ++scaledCalls; });
  // 0.9 s of real time is still short of the one-second delay.
  Frames(world, 3, 0.3f);
  EXPECT_EQ(realCalls, 0);
  Frames(world, 1, 0.3f);  // 1.2 s real
  EXPECT_EQ(realCalls, 1);
  EXPECT_EQ(scaledCalls, 0);
  Frames(world, 10, 0.3f);  // 4.2 s real = 1.05 s scaled
  EXPECT_EQ(scaledCalls, 1);
  EXPECT_EQ(realCalls, 1);
}

TEST(Tween, KillWithCompletionJumpsToTheEndAndRunsTheCallbackOnce) {
  World world;
  Transform& t = world.CreateObject("sign").transform();
  int completed = 0;
  TweenHandle h = Tweens::Scale(t, 0.0f, 0.3f).SetDelay(1.0f).OnComplete([&] { ++completed; });
  // Two frames leave the tween deep inside its one-second delay, so it has not begun to change the
  // scale when it is killed.
  Frames(world, 2);
  // Passing true skips what is left of the delay and the tween, writes the end value and runs
  // OnComplete before returning.
  h.Kill(true);
  ExpectVec(t.localScale(), {0, 0, 0}, "end value");
  EXPECT_EQ(completed, 1);
  // The handle is dead by now, so neither call may complete the tween a second time.
  h.Kill(true);
  h.Complete();
  Frames(world, 120);
  EXPECT_EQ(completed, 1);

  // Without completion: stays where it is, no callback.
  t.SetLocalScale(Vec3(1));
  TweenHandle k = Tweens::Scale(t, 3.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  Frames(world, 30);
  k.Kill();
  Frames(world, 60);
  EXPECT_NEAR(t.localScale().x, 2.0f, 1e-3f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(k.IsActive());
}

TEST(Tween, DestroyedTargetStopsQuietly) {
  World world;
  GameObject& g = world.CreateObject("pickup");
  int completed = 0;
  TweenHandle h = Tweens::Move(g.transform(), {5, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
  // A delayed call has no target of its own, so SetLink ties its life to the object.
  TweenHandle linked = Tweens::DelayedCall(world, 0.5f, [&] { ++completed; }).SetLink(g);
  Frames(world, 10);
  world.Destroy(g);
  EXPECT_FALSE(h.IsActive());  // destruction is pending: the tween already lets go
  // Two more seconds outlast both the move and the delayed call, so either one would have fired
  // had it survived.
  Frames(world, 120);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(linked.IsActive());
  EXPECT_EQ(world.GetSystem<TweenSystem>().activeCount(), 0);
  h.Kill(true);  // a dead handle does nothing
  EXPECT_EQ(completed, 0);

  // A kept tween already at its end whose target goes: gone at once, and nothing it holds runs again,
  // whatever is asked of it before the tween pass frees it.
  GameObject& door = world.CreateObject("door");
  int rewound = 0;
  // With auto-kill off the tween stays alive at its end, so here it is the loss of the target that
  // has to release it.
  TweenHandle kept = Tweens::Move(door.transform(), {1, 0, 0}, 0.1f).SetAutoKill(false).OnComplete([&] { ++completed; })
                         .OnRewind([&] { ++rewound; });
  Frames(world, 20);
  // An assertion, since the later checks mean nothing unless completion has already happened once.
  ASSERT_EQ(completed, 1);
  world.Destroy(door);
  Frames(world, 1);
  EXPECT_FALSE(kept.IsActive());
  EXPECT_EQ(world.GetSystem<TweenSystem>().activeCount(), 0);
  kept.Restart();
  Frames(world, 40);
  kept.Complete();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(rewound, 0);
  EXPECT_EQ(world.GetSystem<TweenSystem>().activeCount(), 0);
}

TEST(Tween, ValueTweenReportsEveryPassAndMayStopItself) {
  World world;
  std::vector<float> seen;
  Tweens::To(world, 10.0f, 20.0f, 1.0f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  // Six frames give only four reports: the end value is passed once, on the fourth frame, and the
  // start value 10 is not reported. The values are exact in binary, so the vectors can be compared
  // with ==.
  Frames(world, 6, 0.25f);
  EXPECT_EQ(seen, (std::vector<float>{12.5f, 15.0f, 17.5f, 20.0f}));

  // Killed from its own update on the last pass: no completion.
  int completed = 0;
  // Declared before the tween is made because the update callback captures it by reference and
  // needs it filled in by the time v reaches 1.
  TweenHandle h;
  h = Tweens::To(world, 0.0f, 1.0f, 0.5f, [&](float v) {
        if (v >= 1.0f) h.Kill();
      }).OnComplete([&] { ++completed; });
  Frames(world, 4, 0.25f);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(h.IsActive());
}

TEST(Tween, SequenceRunsItsPartsInOrderWithCallbacksAndLoops) {
  World world;
  Transform& t = world.CreateObject("popup").transform();
  std::vector<std::string> log;
  TweenSequence s = Tweens::Sequence(world);
  // Append and Join build the timeline: the move and the scale share 0 to 1 s, "moved" falls at 1
  // s, the interval lasts until 1.5 s and the second move until 2.5 s. InsertCallback takes an
  // absolute time, so "early" fires at 0.25 s although it is added last.
  s.Append(Tweens::LocalMove(t, {4, 0, 0}, 1.0f).SetEase(Ease::Linear))
      .Join(Tweens::Scale(t, 2.0f, 1.0f).SetEase(Ease::Linear))
      .AppendCallback([&] { log.push_back("moved"); })
      .AppendInterval(0.5f)
      .Append(Tweens::LocalMove(t, {4, 4, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("up"); }))
      .InsertCallback(0.25f, [&] { log.push_back("early"); });
  s.OnComplete([&] { log.push_back("done"); });
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

  Frames(world, 2, 0.25f);
  ExpectVec(t.localPosition(), {2, 0, 0}, "first move halfway");
  EXPECT_NEAR(t.localScale().x, 1.5f, 1e-3f);
  Frames(world, 4, 0.25f);  // 1.5 s: in the interval
  ExpectVec(t.localPosition(), {4, 0, 0}, "interval");
  Frames(world, 2, 0.25f);  // 2.0 s: second move halfway, from where the first ended
  ExpectVec(t.localPosition(), {4, 2, 0}, "second move");
  Frames(world, 4, 0.25f);
  ExpectVec(t.localPosition(), {4, 4, 0}, "end");
  // The order follows the timeline, not the order of the calls, and a part's own OnComplete runs
  // before that of the sequence.
  EXPECT_EQ(log, (std::vector<std::string>{"early", "moved", "up", "done"}));
  EXPECT_FALSE(s.IsActive());

  // A looping sequence fires its callback once per pass, even when one frame spans several passes.
  int passes = 0;
  TweenSequence beat = Tweens::Sequence(world);
  beat.AppendInterval(0.1f).AppendCallback([&] { ++passes; });
  beat.SetLoops(-1);
  // One step of 0.35 s crosses the ends at 0.1, 0.2 and 0.3 s, which makes three calls with 0.05 s
  // left over.
  Frames(world, 1, 0.35f);
  EXPECT_EQ(passes, 3);
  beat.Kill();
}

TEST(Tween, KeptTweenPlaysBackwardsFromWhereItIs) {
  World world;
  Transform& t = world.CreateObject("panel").transform();
  t.SetLocalScale(Vec3(0));
  int rewound = 0;
  TweenHandle h = Tweens::Scale(t, 1.0f, 1.0f).SetEase(Ease::Linear).SetAutoKill(false).OnRewind([&] { ++rewound; });
  // A kept tween that has reached its end is both complete and active, so it can still be played
  // backwards.
  Frames(world, 60);
  EXPECT_TRUE(h.IsComplete());
  EXPECT_TRUE(h.IsActive());
  h.PlayBackwards();
  // Fifteen frames take a quarter second off the elapsed time, 1 s to 0.75 s; the six forward
  // frames below add 0.1 s, giving 0.85.
  Frames(world, 15);
  EXPECT_NEAR(t.localScale().x, 0.75f, 1e-3f);
  h.PlayForward();  // turns round mid-way
  Frames(world, 6);
  EXPECT_NEAR(t.localScale().x, 0.85f, 1e-3f);
  h.PlayBackwards();
  // The way back needs only 51 frames. The rest are spent at the start, where OnRewind must not
  // fire again.
  Frames(world, 120);
  EXPECT_NEAR(t.localScale().x, 0.0f, 1e-4f);
  EXPECT_EQ(rewound, 1);
}

TEST(Tween, CallbacksMayStartAndKillTweens) {
  World world;
  Transform& t = world.CreateObject("coin").transform();
  TweenHandle second;
  // The callback refers to first by reference; it runs during a later Step, when the handle has
  // already been assigned.
  TweenHandle first = Tweens::LocalMove(t, {1, 0, 0}, 0.5f).OnComplete([&] {
    second = Tweens::LocalMove(t, {1, 1, 0}, 0.5f).SetEase(Ease::Linear);
    first.Kill();  // killing oneself from the callback is harmless
  });
  Frames(world, 30);
  EXPECT_TRUE(second.IsActive());
  // The second tween has its full half second here, starting from the (1, 0, 0) that the first one
  // reached.
  Frames(world, 30);
  ExpectVec(t.localPosition(), {1, 1, 0}, "second tween ran from the first's end");
  EXPECT_EQ(world.GetSystem<TweenSystem>().activeCount(), 0);
}

}  // namespace
}  // namespace cb
