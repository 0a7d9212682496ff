// Camera shake: events add up, rest at zero, end on time, and start from the rig by index.
#include <gtest/gtest.h>

#include "camera/CameraManager.h"
#include "camera/ShakeTransform.h"
#include "camera/ShakeTransformEventData.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

// Steps a ShakeTransform frame by frame and checks the local pose it writes from its list of
// running events. Events enter through AddShakeEvent, or through CameraManager::Shake, which looks
// up a preset by index and passes it on. Each frame the shaker overwrites its own local position,
// so a test reads the pose after a step and compares it with the noise held in the events.
constexpr float FRAME = 1.0f / 60.0f;
using Target = ShakeTransformEventData::Target;

TEST(ShakeTransform, RestsAtZeroWithoutEventsAndAfterTheyEnd) {
  World world;
  auto* shake = world.CreateObject("Shake").AddComponent<ShakeTransform>();
  shake->transform().SetLocalPosition({1.0f, 2.0f, 3.0f});  // overwritten every frame
  world.Step(FRAME);
  EXPECT_EQ(shake->transform().localPosition(), Vec3(0.0f));

  shake->AddShakeEvent(1.0f, 3.0f, 0.5f, ShakeTransformEventData::DefaultBlend(), Target::Position);
  bool moved = false;
  // 29 frames are about 0.483 s, just short of the event's 0.5 s, so it must still be listed after
  // the loop.
  for (int i = 0; i < 29; ++i) {
    world.Step(FRAME);
    // The noise may pass near zero in a single frame, so movement in one of the frames is enough.
    moved = moved || glm::length(shake->transform().localPosition()) > 1e-3f;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(shake->shakeEvents.size(), 1u);
  world.Step(FRAME);  // 0.5 s: removed on the frame its time runs out
  EXPECT_TRUE(shake->shakeEvents.empty());
  world.Step(FRAME);
  EXPECT_EQ(shake->transform().localPosition(), Vec3(0.0f));
  EXPECT_EQ(shake->transform().localRotation(), math::Identity());
}

TEST(ShakeTransform, EventsSumAndStartWithDifferentNoise) {
  World world;
  auto* shake = world.CreateObject("Shake").AddComponent<ShakeTransform>();
  // A constant blend keeps both events at full strength, so no fade hides a missing part of the
  // sum.
  const Curve full = Curve::Constant(1.0f);
  shake->AddShakeEvent(1.0f, 1.0f, 10.0f, full, Target::Position);
  shake->AddShakeEvent(1.0f, 1.0f, 10.0f, full, Target::Position);
  ASSERT_EQ(shake->shakeEvents.size(), 2u);
  // The two calls have equal arguments; with equal offsets both events would move in step and
  // merely double one shake.
  EXPECT_NE(shake->shakeEvents[0].noiseOffset, shake->shakeEvents[1].noiseOffset);
  world.Step(FRAME);
  const Vec3 sum = shake->shakeEvents[0].noise + shake->shakeEvents[1].noise;
  const Vec3 p = shake->transform().localPosition();
  EXPECT_NEAR(p.x, sum.x, 1e-6f);
  EXPECT_NEAR(p.y, sum.y, 1e-6f);
  EXPECT_NEAR(p.z, sum.z, 1e-6f);
}

TEST(ShakeTransform, RotationEventStaysWithinHalfItsAmplitude) {
  World world;
  auto* shake = world.CreateObject("Shake").AddComponent<ShakeTransform>();
  shake->AddShakeEvent(2.0f, 5.0f, 1.0f, ShakeTransformEventData::DefaultBlend(), Target::Rotation);
  for (int i = 0; i < 60; ++i) {
    world.Step(FRAME);
    // The event lasts 1 s, which is also the length of the loop, so the list can be empty at the
    // end and must be checked before element 0 is read.
    const Vec3 n = shake->shakeEvents.empty() ? Vec3(0.0f) : shake->shakeEvents[0].noise;
    // Half of the amplitude 2 is 1; the remaining 0.05 is tolerance.
    for (int axis = 0; axis < 3; ++axis) ASSERT_LE(std::abs(n[axis]), 1.05f) << "frame " << i;
    EXPECT_EQ(shake->transform().localPosition(), Vec3(0.0f)) << "a rotation event moves nothing";
  }
}

TEST(ShakeTransform, DefaultBlendRisesToFullAtAFifthAndFallsToZero) {
  const Curve c = ShakeTransformEventData::DefaultBlend();
  EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.2f), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 0.0f);
  // 0.05 is a quarter of the way to the peak, where a straight line would give 0.25, so a value
  // above 0.4 asks for a curve that climbs early.
  EXPECT_GT(c.Evaluate(0.05f), 0.4f) << "steep rise";
}

TEST(CameraManager, ShakeStartsThePresetByIndexAndIsSafeWithoutAShaker) {
  World world;
  auto* rig = world.CreateObject("Rig").AddComponent<CameraManager>();
  auto* preset = world.CreateObject("HammerHit").AddComponent<ShakeTransformEventData>();
  preset->Init(0.3f, 2.0f, 0.25f, Curve::Constant(1.0f), Target::Rotation);
  rig->shakeTransformEventData.push_back(preset);
  rig->Shake(0);  // no shake transform: nothing

  auto* shake = world.CreateObject("Shake", &rig->transform()).AddComponent<ShakeTransform>();
  rig->shakeTransform = shake;
  rig->Shake(0);
  ASSERT_EQ(shake->shakeEvents.size(), 1u);
  EXPECT_EQ(shake->shakeEvents[0].target(), Target::Rotation);
  // No frame has run since Shake, so the event still has the preset's whole 0.25 s.
  EXPECT_FLOAT_EQ(shake->shakeEvents[0].timeRemaining, 0.25f);

  LogCapture log;
  // The list holds one preset, so index 1 is the first one past its end; the running event must
  // stay untouched.
  rig->Shake(1);  // not authored: reported, not read
  EXPECT_TRUE(log.Contains("shake preset 1"));
  EXPECT_EQ(shake->shakeEvents.size(), 1u);
}

}  // namespace
}  // namespace cb
