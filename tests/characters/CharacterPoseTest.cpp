// Character poses: the primitive body parts follow the animator's state and speed.
#include <gtest/gtest.h>

#include <cmath>

#include "characters/CharacterPose.h"
#include "characters/CharactersFixture.h"

namespace cb {
namespace {

// There are no transitions: each state is entered by Play and stays until the next Play. The
// lengths fix where a pose is sampled, so 0.6 s into Fall is half of its 1.2 s.
const char* POSE_CONTROLLER = R"({
  "parameters": [ {"name": "MovementSpeed", "type": "float"} ],
  "states": [ {"name": "Idle", "length": 1, "loop": true}, {"name": "Walk", "length": 1, "loop": true},
              {"name": "Punch", "length": 1, "loop": true}, {"name": "Held", "length": 1, "loop": true},
              {"name": "Fall", "length": 1.2, "loop": false}, {"name": "GetUp", "length": 1.0, "loop": false} ]
})";

struct Body {
  World world;
  std::unique_ptr<AnimatorController> controller;
  Animator* animator = nullptr;
  CharacterPose* pose = nullptr;
  Transform* parts[5] = {};  // model, leg_left, leg_right, arm_left, arm_right

  Body() {
    std::string error;
    controller = AnimatorController::Parse(POSE_CONTROLLER, "pose controller", error);
    world.BeginConstruction();
    GameObject& g = world.CreateObject("body");
    animator = g.AddComponent<Animator>();
    animator->SetController(controller.get());
    pose = g.AddComponent<CharacterPose>();
    parts[0] = &world.CreateObject("model", &g.transform()).transform();
    for (int i = 1; i < 5; ++i) parts[i] = &world.CreateObject("part", parts[0]).transform();
    pose->model = parts[0];
    pose->leg_left = parts[1];
    pose->leg_right = parts[2];
    pose->arm_left = parts[3];
    pose->arm_right = parts[4];
    world.EndConstruction();
  }
  // DeltaAngle brings the angle into -180 to 180, so a leg at 330 reads as -30 and can be compared
  // with its opposite.
  float Pitch(int part) const { return math::DeltaAngle(0.0f, math::EulerAngles(parts[part]->localRotation()).x); }
  void Seconds(float s) {
    // Adding 0.5 rounds to whole frames: 0.1 s gives 6 steps, and 1/60 s gives 1 even if the
    // product comes out just under 1.
    for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) world.Step(1.0f / 60.0f);
  }
};

TEST(CharacterPose, LegsSwingOppositeWhileWalkingArmsGoUpWhenHeldAndAFallTipsTheModelOverAndBack) {
  Body b;
  b.animator->SetFloat("MovementSpeed", 0.5f);
  b.animator->Play("Walk");
  float widest = 0.0f;
  // Sixty single steps cover the 1 s Walk loop once, so widest has seen the full swing.
  for (int i = 0; i < 60; ++i) {
    b.Seconds(1.0f / 60.0f);
    EXPECT_NEAR(b.Pitch(1), -b.Pitch(2), 0.01f) << "the legs swing against each other";
    widest = std::max(widest, std::abs(b.Pitch(1)));
  }
  EXPECT_GT(widest, 20.0f);
  EXPECT_EQ(b.pose->pose(), CharacterPose::Pose::Walk);

  b.animator->Play("Held");
  b.Seconds(0.1f);
  // An arm at rest points down along -Y, so a rotated y above 0.8 puts it within about 37 degrees
  // of straight up.
  EXPECT_GT((b.parts[3]->localRotation() * Vec3(0.0f, -1.0f, 0.0f)).y, 0.8f) << "hands up: the arm hangs upward";
  EXPECT_NEAR(b.Pitch(1), 0.0f, 0.01f);

  b.animator->Play("Fall");
  b.Seconds(0.6f);
  EXPECT_NEAR(std::abs(b.Pitch(0)), 90.0f, 0.5f) << "lying on the floor";
  EXPECT_GT(b.parts[0]->localPosition().y, 0.2f);
  b.animator->Play("GetUp");
  b.Seconds(0.9f);
  EXPECT_NEAR(b.Pitch(0), 0.0f, 0.5f);
  b.animator->Play("Idle");
  b.Seconds(0.1f);
  // Compared exactly: Idle must put the model back at its origin, with nothing of the lift from
  // the fall left.
  EXPECT_EQ(b.parts[0]->localPosition(), Vec3(0.0f));
}

}  // namespace
}  // namespace cb
