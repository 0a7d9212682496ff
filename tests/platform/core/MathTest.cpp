// The math conventions: +Y up, +Z forward, +X right; Euler angles z, then x, then y; normalised blends.
#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace cb {
namespace {

using namespace math;

void ExpectNear(const Vec3& a, const Vec3& b, const char* what, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST(Math, EulerTurnsAboutZThenXThenY) {
  struct Case {
    const char* what;
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
  };
  const Case cases[] = {
      {"yaw right turns forward to the right", {0, 90, 0}, Forward(), Right()},
      {"pitch 90 tips forward down", {90, 0, 0}, Forward(), -Up()},
      {"roll 90 lifts right to up", {0, 0, 90}, Right(), Up()},
      // Forward is untouched by roll, tipped down by pitch, and a later yaw cannot move straight down.
      {"pitch before yaw", {90, 90, 0}, Forward(), -Up()},
      // Roll first: up becomes left; the yaw then turns left into forward.
      {"roll before yaw", {0, 90, 90}, Up(), Forward()},
      // Roll first: right becomes up; the pitch then tips up into forward.
      {"roll before pitch", {90, 0, 90}, Right(), Forward()},
  };
  for (const Case& c : cases) ExpectNear(Euler(c.euler) * c.input, c.expected, c.what);
  const Quat q = Euler(20, 30, 40);
  EXPECT_LT(Angle(q, AngleAxis(30, Up()) * AngleAxis(20, Right()) * AngleAxis(40, Forward())), 1e-3f);
}

TEST(Math, EulerAnglesGiveBackTheSameRotation) {
  struct Case {
    Vec3 in;
    Vec3 expected;  // in 0..360
  };
  const Case cases[] = {
      {{30, 45, 60}, {30, 45, 60}},   {{-30, 200, -10}, {330, 200, 350}}, {{0, 0, 0}, {0, 0, 0}},
      {{0, 720 + 15, 0}, {0, 15, 0}}, {{120, 0, 0}, {60, 180, 180}},  // pitch past vertical reads as a flipped yaw and
                                                                      // roll
      {{90, 30, 0}, {90, 30, 0}},                                     // straight down: the whole turn is a yaw
      {{-90, 30, 0}, {270, 30, 0}},                                   // straight up
  };
  for (const Case& c : cases) {
    const Vec3 out = EulerAngles(Euler(c.in));
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    EXPECT_LT(Angle(Euler(out), Euler(c.in)), 0.05f);
    ExpectNear(out, c.expected, "angles", 0.05f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(out[i], 0.0f);
      EXPECT_LT(out[i], 360.0f);
    }
  }
}

TEST(Math, LookRotationAimsForwardAndKeepsUpAsCloseAsItCan) {
  struct Case {
    const char* what;
    Vec3 forward;
    Vec3 up;
  };
  const Case cases[] = {
      {"along +x", {3, 0, 0}, Up()},       {"down and back", {0, -1, -1}, Up()},
      {"any direction", {1, 2, -3}, Up()}, {"forward parallel to up", {0, 5, 0}, Up()},
      {"tilted up", {0, 0, 1}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    const Quat q = LookRotation(c.forward, c.up);
    ExpectNear(ForwardOf(q), glm::normalize(c.forward), c.what);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f) << c.what;
    const Vec3 upIn = c.up - glm::dot(c.up, glm::normalize(c.forward)) * glm::normalize(c.forward);
    if (glm::length(upIn) > 1e-3f) ExpectNear(UpOf(q), glm::normalize(upIn), c.what);
  }
  EXPECT_LT(Angle(LookRotation(Vec3(0)), Identity()), 1e-4f) << "a zero forward gives the identity";
  EXPECT_LT(Angle(LookRotation(Right()), Euler(0, 90, 0)), 1e-3f);
}

TEST(Math, RotationBlendIsNormalisedLinearNotSpherical) {
  const Quat a = Identity();
  const Quat b = Euler(0, 90, 0);
  // A normalised linear blend a quarter of the way covers 21.6 degrees of the 90, not 22.5.
  EXPECT_NEAR(Angle(a, Lerp(a, b, 0.25f)), 21.6f, 0.05f);
  EXPECT_NEAR(Angle(a, Slerp(a, b, 0.25f)), 22.5f, 0.05f);
  EXPECT_NEAR(Angle(a, Lerp(a, b, 0.5f)), 45.0f, 0.05f);
  EXPECT_NEAR(glm::length(Lerp(a, b, 0.3f)), 1.0f, 1e-6f);
  // Ends, clamping, and the short way round when the quaternions have opposite signs.
  EXPECT_LT(Angle(Lerp(a, b, -1.0f), a), 1e-3f);
  EXPECT_LT(Angle(Lerp(a, b, 2.0f), b), 1e-3f);
  EXPECT_NEAR(Angle(a, Lerp(a, -b, 0.5f)), 45.0f, 0.05f);
}

TEST(Math, AxesOfARotation) {
  const Quat q = Euler(0, 90, 0);
  ExpectNear(ForwardOf(q), Right(), "forward");
  ExpectNear(RightOf(q), -Forward(), "right");
  ExpectNear(UpOf(q), Up(), "up");
  EXPECT_NEAR(DeltaAngle(350.0f, 10.0f), 20.0f, 1e-4f);
  EXPECT_NEAR(DeltaAngle(10.0f, 350.0f), -20.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle(Forward(), Right(), Up()), 90.0f, 1e-3f);
}

TEST(Math, SmoothDampSettlesOnItsTargetAndSurvivesAPausedFrame) {
  float v = 0.0f, x = 0.0f;
  for (int i = 0; i < 600; ++i) x = SmoothDamp(x, 10.0f, v, 0.3f, 1.0f / 60.0f);
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  EXPECT_LE(x, 10.0f) << "never overshoots";
  // At rest on the target, a frame of 0 s (time scale 0) keeps everything finite.
  float rest = 0.0f;
  EXPECT_EQ(SmoothDamp(10.0f, 10.0f, rest, 0.3f, 0.0f), 10.0f);
  EXPECT_EQ(rest, 0.0f);
  EXPECT_GT(SmoothDamp(10.0f, 12.0f, rest, 0.3f, 1.0f / 60.0f), 10.0f) << "moves on after the pause";
}

}  // namespace
}  // namespace cb
