// The ball's flight and goal: launch speeds, shots that reach the hoop under the engine's fixed physics
// step, the case with no launch speed, the hoop's radius, the aim scatter and the rack's grow and shrink.
#include <gtest/gtest.h>

#include <cmath>

#include "basketball/BallisticLaunch.h"
#include "basketball/YardFixture.h"
#include "flow/GameSounds.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace cb {
namespace {

using test::GoalCounter;
using test::YardWorld;

constexpr float G = -9.81f;

TEST(BallisticLaunch, GivesTheTextbookSpeedsOnTheExactArc) {
  struct Case {
    float angle, d, h, horizontal, vertical;
  };
  for (const Case& c : {Case{45.0f, 4.0f, 1.0f, 5.115f, 5.115f}, Case{60.0f, 6.0f, 2.0f, 4.587f, 7.945f}}) {
    const auto v = BallisticLaunchVelocity(Vec3(0.0f), Vec3(c.d, c.h, 0.0f), c.angle, G, 0.0f);
    ASSERT_TRUE(v) << c.angle;
    EXPECT_NEAR(v->x, c.horizontal, 2e-3f) << c.angle;
    EXPECT_NEAR(v->y, c.vertical, 2e-3f) << c.angle;
    EXPECT_NEAR(v->z, 0.0f, 1e-6f);
  }
  // The horizontal part points at the aim point whatever the heading; a physics step adds half a
  // step's worth of gravity upward.
  const auto v = BallisticLaunchVelocity(Vec3(1.0f, 0.0f, 1.0f), Vec3(1.0f, 1.0f, -3.0f), 45.0f, G, 0.02f);
  ASSERT_TRUE(v);
  EXPECT_NEAR(v->z, -5.115f, 2e-3f);
  EXPECT_NEAR(v->y, 5.115f + 9.81f * 0.01f, 2e-3f);
}

TEST(BallisticLaunch, HasNoSpeedForAimPointsOutOfReach) {
  struct Case {
    const char* what;
    Vec3 to;
    float angle, gravity;
  };
  const Case cases[] = {
      {"on the launch line", Vec3(4.0f, 4.0f, 0.0f), 45.0f, G},
      {"above the launch line", Vec3(4.0f, 6.0f, 0.0f), 45.0f, G},
      {"straight overhead", Vec3(0.0f, 3.0f, 0.0f), 45.0f, G},
      {"straight below", Vec3(0.0f, -3.0f, 0.0f), 45.0f, G},
      {"a vertical launch", Vec3(4.0f, 1.0f, 0.0f), 90.0f, G},
      {"no gravity", Vec3(4.0f, 1.0f, 0.0f), 45.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_FALSE(BallisticLaunchVelocity(Vec3(0.0f), c.to, c.angle, c.gravity, 0.02f)) << c.what;
}

// Distance from `p` to the path the ball took, sampled once a frame.
float ClosestApproach(const std::vector<Vec3>& path, const Vec3& p) {
  float best = 1e9f;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const Vec3 a = path[i - 1], ab = path[i] - a;
    const float len2 = glm::dot(ab, ab);
    const float u = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::distance(a + ab * u, p));
  }
  return best;
}

TEST(Basket, AShotWithoutScatterPassesThroughItsAimPointUnderTheFixedStep) {
  struct Case {
    Vec3 from, to;
    float angle;
  };
  // Thrown low and from a thrower's hand (high above height 0), short and long.
  const Case cases[] = {
      {Vec3(0.0f, 0.5f, 0.0f), Vec3(0.0f, 1.5f, 4.0f), 45.0f},
      {Vec3(0.0f, 1.6f, 0.0f), Vec3(0.0f, 3.05f, 5.0f), 55.0f},
      {Vec3(-3.0f, 1.6f, 1.0f), Vec3(2.0f, 3.05f, 9.0f), 50.0f},
  };
  for (const Case& c : cases) {
    YardWorld w(c.to);
    w.hoop->goalRaduis = 0.0f;  // no goal: follow the whole arc
    Basket& ball = w.MakeBall(c.from);
    Transform& aim = w.world.CreateObject("aim").transform();
    aim.SetPosition(c.to);
    w.Frames(1);
    ASSERT_TRUE(ball.Launch(&aim, w.hoop, nullptr, c.angle));
    std::vector<Vec3> path{ball.transform().position()};
    for (int i = 0; i < 150; ++i) {
      w.Frames(1);
      path.push_back(ball.transform().position());
    }
    // The uncompensated arc would pass g*step*t/2 (about 10 cm a second of flight) below it.
    EXPECT_LT(ClosestApproach(path, c.to), 0.02f) << c.to.z;
  }
}

TEST(Basket, ScoresOnceIsDrawnIntoTheRingAndDropsThrough) {
  YardWorld w(Vec3(0.0f, 3.05f, 5.0f));
  auto out = std::make_unique<RecordingAudio>();
  RecordingAudio& heard = *out;
  w.world.SetAudio(std::move(out));
  GoalCounter& thrower = w.MakeReceiver<GoalCounter>(Vec3(0.0f), "thrower");
  Basket& ball = w.MakeBall(Vec3(0.0f, 1.6f, 0.0f));
  Transform& aim = w.world.CreateObject("aim").transform();
  aim.SetPosition(w.hoop->transform().position());
  w.Frames(1);
  ball.Launch(&aim, w.hoop, &thrower, 55.0f);
  int frames = 0;
  while (thrower.goals == 0 && frames++ < 180) w.Frames(1);
  ASSERT_EQ(thrower.goals, 1);
  EXPECT_FALSE(ball.basketGoal);
  EXPECT_TRUE(ball.rigid->isKinematic());
  w.Seconds(0.45f);  // pulled to the ring's centre, then let go
  EXPECT_FALSE(ball.rigid->isKinematic());
  w.Seconds(2.0f);
  EXPECT_EQ(thrower.goals, 1);
  EXPECT_LT(ball.transform().position().y, 0.5f);  // fell through onto the floor
  EXPECT_NEAR(ball.transform().position().z, 5.0f, 1.0f);
  ASSERT_EQ(heard.voices.size(), 1u);  // the goal, heard once
  EXPECT_EQ(heard.voices[0].sound, w.world.GetSystem<AudioSystem>().FindSound(sounds::Name(Sfx::Score)));
}

TEST(Basket, WithNoLaunchSpeedTheBallDropsAndTheFaultIsLoggedOnce) {
  YardWorld w(Vec3(0.0f, 6.0f, 3.0f));  // far above the 45 degree line
  GoalCounter& thrower = w.MakeReceiver<GoalCounter>(Vec3(0.0f), "thrower");
  Transform& aim = w.world.CreateObject("aim").transform();
  aim.SetPosition(w.hoop->transform().position());
  LogCapture log;
  for (int i = 0; i < 2; ++i) {
    Basket& ball = w.MakeBall(Vec3(2.0f * i, 1.5f, 0.0f));
    w.Frames(1);
    EXPECT_FALSE(ball.Launch(&aim, w.hoop, &thrower, 45.0f));
    w.Seconds(1.5f);
    const Vec3 p = ball.transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(p.y, 0.3f);  // dropped onto the floor where it was
    EXPECT_LT(glm::distance(Vec2(p.x, p.z), Vec2(2.0f * i, 0.0f)), 0.2f);
    EXPECT_FALSE(ball.basketGoal);
  }
  int warnings = 0;
  for (const std::string& line : log.lines()) warnings += line.find("no launch speed") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(thrower.goals, 0);
}

TEST(BasketGoal, ScoresStrictlyInsideItsRadius) {
  YardWorld w(Vec3(0.0f, 3.0f, 0.0f));
  EXPECT_TRUE(w.hoop->Scores(Vec3(0.49f, 3.0f, 0.0f)));
  EXPECT_FALSE(w.hoop->Scores(Vec3(0.0f, 3.5f, 0.0f)));
  EXPECT_FALSE(w.hoop->Scores(Vec3(0.0f, 3.0f, -0.51f)));
}

TEST(BasketManager, ScattersAimPointsOverASquareAtTheHoopsHeight) {
  YardWorld w(Vec3(1.0f, 3.0f, 5.0f));
  Vec3 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < 2000; ++i) {
    const Vec3 p = w.manager->GetTargetPosition(2.0f);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  EXPECT_GE(lo.x, 0.0f);
  EXPECT_LE(hi.x, 2.0f);
  EXPECT_GE(lo.z, 4.0f);
  EXPECT_LE(hi.z, 6.0f);
  EXPECT_LT(lo.x, 0.05f);  // the whole square is reached
  EXPECT_GT(hi.z, 5.95f);
  EXPECT_EQ(lo.y, 3.0f);
  EXPECT_EQ(hi.y, 3.0f);
  EXPECT_EQ(w.manager->GetTargetPosition(0.0f), Vec3(1.0f, 3.0f, 5.0f));
}

TEST(Basket, ShowAfterAQuickHideLeavesTheBallShownAtItsScale) {
  YardWorld w;
  BasketCollector& rack = w.MakeRack(2);
  w.Frames(1);
  Basket& place = *rack.basketCollections[0];
  place.transform().SetLocalScale(Vec3(0.8f));
  place.localScaleStarted = Vec3(0.8f);
  place.Hide();
  w.Seconds(0.6f);
  EXPECT_FALSE(place.gameObject().activeSelf());
  place.Show();
  w.Seconds(0.2f);
  place.Hide();
  w.Seconds(0.2f);
  place.Show();  // the shrink still running must not switch it off later
  w.Seconds(0.8f);
  EXPECT_TRUE(place.gameObject().activeSelf());
  EXPECT_NEAR(place.transform().localScale().y, 0.8f, 1e-4f);
}

}  // namespace
}  // namespace cb
