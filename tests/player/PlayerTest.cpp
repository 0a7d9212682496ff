// The player's floating joystick, the move vector against the camera preset, and starting/resetting.
#include <gtest/gtest.h>

#include <algorithm>

#include "camera/CameraManager.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISystem.h"
#include "platform/scene/World.h"
#include "player/Player.h"

namespace cb {
namespace {

constexpr float FRAME = 1.0f / 60.0f;
// Deflection is 2 * pixels / WIDTH on both axes, so 540 pixels make 1.
constexpr float WIDTH = 1080.0f;

// Members are built in the order they are declared: the world has to come first because the others
// are created in it, and the rig before the preset that becomes its child.
struct Stage {
  World world;
  GameManager* manager = world.CreateObject("GameManager").AddComponent<GameManager>();
  CameraManager* rig = world.CreateObject("Rig").AddComponent<CameraManager>();
  GameObject& preset = world.CreateObject("Preset0", &rig->transform());
  Player* player = world.CreateObject("Player").AddComponent<Player>();

  // Without a body the character can still read the joystick, turn and be started; tests that look
  // at velocity or at the kinematic flag need withBody.
  explicit Stage(bool withBody = false) {
    if (withBody) {
      auto* capsule = player->gameObject().AddComponent<CapsuleCollider>();
      capsule->radius = 0.4f;
      capsule->height = 1.8f;
      // Half the height, so the capsule's foot is at y = 0, on the ground plane.
      capsule->center = Vec3(0.0f, 0.9f, 0.0f);
      auto* body = player->gameObject().AddComponent<Rigidbody>();
      body->SetUseGravity(false);
      player->_rigd = body;
    }
    world.touch().SetScreenSize({WIDTH, 1920.0f});
    rig->PositionsIndexs.push_back(&preset.transform());
    // One frame runs before a test takes over, so that the components have been started.
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(FRAME);
  }
  // Each touch helper queues its event and then runs one frame, so the character has already
  // reacted when the helper returns.
  void Down(int finger, Vec2 at) {
    world.touch().QueueDown(finger, at);
    Frames(1);
  }
  void Move(int finger, Vec2 to) {
    world.touch().QueueMove(finger, to);
    Frames(1);
  }
  void Up(int finger, Vec2 at) {
    world.touch().QueueUp(finger, at);
    Frames(1);
  }
};

void ExpectVec(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// The frame's deflection is taken before the anchor moves: 2 * 200 / 1080 = 0.37. Then the anchor
// is pulled along until it trails the finger by 50 pixels, from 500 to 650.
TEST(Player, AnchorIsDraggedToLenghtSwipeBehindTheFinger) {
  Stage s;
  s.player->StartMoving();
  s.Down(0, {500.0f, 500.0f});
  EXPECT_TRUE(s.player->FingerOld);
  ExpectVec(s.player->swipeChange, Vec3(0.0f), "finger at the anchor: no deflection");

  s.Move(0, {700.0f, 500.0f});  // 200 pixels right of the anchor
  ExpectVec(s.player->swipeChange, Vec3(2.0f * 200.0f / WIDTH, 0.0f, 0.0f), "deflection from the old anchor");
  EXPECT_FLOAT_EQ(s.player->downFingerPos.x, 650.0f);
  EXPECT_FLOAT_EQ(s.player->downFingerPos.y, 500.0f);
  EXPECT_TRUE(s.player->IsHolding);

  // No new event is queued; a finger that is merely held is measured again in each frame, now
  // giving 2 * 50 / 1080 = 0.093.
  s.Frames(1);  // next frame: measured from the dragged anchor, 50 pixels away
  ExpectVec(s.player->swipeChange, Vec3(2.0f * 50.0f / WIDTH, 0.0f, 0.0f), "deflection from the new anchor");
}

TEST(Player, DeflectionIsClampedToMaxLenght) {
  Stage s;
  s.player->maxLenght = 0.1f;
  // Longer than the drag, so the anchor stays where the finger went down and the whole 1000 pixels
  // count.
  s.player->LenghtSwipe = 5000.0f;
  s.player->StartMoving();
  s.Down(0, {100.0f, 100.0f});
  s.Move(0, {900.0f, 700.0f});
  // The raw deflection would be 2 * 1000 / 1080 = 1.85. It is cut to maxLenght, and AnalogeTouch
  // divides by maxLenght, so its length is 1 at full deflection.
  EXPECT_NEAR(glm::length(s.player->swipeChange), 0.1f, 1e-5f);
  EXPECT_NEAR(glm::length(s.player->AnalogeTouch()), 1.0f, 1e-5f);
  // Direction kept: (800, 600) pixels.
  EXPECT_NEAR(s.player->swipeChange.x / s.player->swipeChange.y, 800.0f / 600.0f, 1e-4f);
}

TEST(Player, NothingSteersBeforeStartingAndLiftingAnyFingerStopsTheSteering) {
  Stage s;
  s.Down(0, {500.0f, 500.0f});
  s.Move(0, {600.0f, 500.0f});
  ExpectVec(s.player->swipeChange, Vec3(0.0f), "idle character ignores the joystick");

  s.player->StartMoving();
  // The finger has been down since before the start, and it begins to steer without being lifted
  // first.
  s.Move(0, {650.0f, 500.0f});
  EXPECT_GT(s.player->swipeChange.x, 0.0f);

  // A second finger moves the anchor to itself, while the joystick keeps reading the first finger.
  s.Down(1, {100.0f, 100.0f});
  // The first finger is still at (650, 500), which is 550 and 400 pixels from the new anchor at
  // (100, 100).
  ExpectVec(s.player->swipeChange, Vec3(2.0f * 550.0f / WIDTH, 2.0f * 400.0f / WIDTH, 0.0f),
            "first finger measured from the second finger's anchor");
  s.Up(1, {100.0f, 100.0f});
  EXPECT_FALSE(s.player->FingerOld);
  ExpectVec(s.player->swipeChange, Vec3(0.0f), "the lifted second finger stops the steering");
  // The first finger is still on the screen and moves, but lifting the other one cleared
  // FingerOld, so its movement counts for nothing.
  s.Move(0, {900.0f, 500.0f});
  ExpectVec(s.player->swipeChange, Vec3(0.0f), "until a new finger goes down");
  EXPECT_FALSE(s.player->IsHolding);
}

TEST(Player, SteeringPausesWhileAShowPointIsOnScreen) {
  Stage s;
  s.player->StartMoving();
  s.Down(0, {500.0f, 500.0f});
  s.Move(0, {600.0f, 500.0f});
  ASSERT_GT(s.player->swipeChange.x, 0.0f);
  s.rig->showedPoint = true;
  s.Frames(1);
  ExpectVec(s.player->swipeChange, Vec3(0.0f), "show point: the held finger is ignored");
  EXPECT_FALSE(s.player->IsHolding);
  s.rig->showedPoint = false;
  // No touch is queued in between: the pause does not forget the finger, and steering resumes with
  // the one still held.
  s.Frames(1);
  EXPECT_GT(s.player->swipeChange.x, 0.0f);
}

// Swipe y is multiplied by R, the preset's right, and swipe x by F, its reversed forward. In the
// turned case 0.5 * (-x) + 0.5 * (-z) gives (-0.5, 0, -0.5). In the pitched case forward keeps
// only cos(45) = 0.707 of its length in the plane, so the same swipe moves the character more
// slowly.
TEST(Player, MoveVectorFollowsTheCameraPreset) {
  struct Case {
    const char* what;
    Vec3 presetEuler;  // degrees
    Vec3 swipe;        // swipeChange with maxLenght 1
    Vec3 expected;
  };
  const Case cases[] = {
      // Identity preset: R = +x, F = -z.
      {"finger up drives R", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
      {"finger right drives F", {0, 0, 0}, {1, 0, 0}, {0, 0, -1}},
      // Turned 90 degrees about y: right = -z, forward = +x, so R = -z and F = -x.
      {"turned preset", {0, 90, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0, -0.5f}},
      // Pitched down 45 degrees: the y parts are dropped and not renormalised.
      {"pitched preset", {45, 0, 0}, {1, 0, 0}, {0, 0, -0.70710678f}},
  };
  for (const Case& c : cases) {
    Stage s;
    s.preset.transform().SetLocalEulerAngles(c.presetEuler);
    s.player->maxLenght = 1.0f;
    // Set directly and read without a frame in between, since a step would work the deflection out
    // again from the touches.
    s.player->swipeChange = c.swipe;
    ExpectVec(s.player->MoveVector(), c.expected, c.what);
  }
}

TEST(Player, MovingTurnsTheCharacterAndStillFingerKeepsItsFacing) {
  Stage s;
  s.player->maxLenght = 0.1f;  // 54 pixels give full deflection
  s.player->StartMoving();
  s.Down(0, {500.0f, 500.0f});
  const Quat before = s.player->transform().rotation();
  // With no deflection there is no direction to face, so the rotation must stay exactly as it was.
  s.Frames(3);  // held still at the anchor
  EXPECT_FLOAT_EQ(math::Angle(before, s.player->transform().rotation()), 0.0f);
  s.Move(0, {500.0f, 900.0f});  // straight up: M along +x with the identity preset
  // Two seconds, time enough for the turn to settle before the facing is compared.
  s.Frames(120);
  const Vec3 facing = s.player->transform().forward();
  EXPECT_NEAR(facing.x, 1.0f, 1e-3f);
  EXPECT_NEAR(facing.z, 0.0f, 1e-2f);
}

TEST(Player, TheBodyMovesAlongTheMoveVectorAtMostAtMovementSpeed) {
  Stage s(/*withBody=*/true);
  s.player->maxLenght = 0.1f;
  // Keeps the anchor fixed, so the held finger stays past full deflection for the whole run and is
  // not reduced to a short trail.
  s.player->LenghtSwipe = 5000.0f;
  // Called before StartMoving because reset also clears isMoving; the other way round the
  // character would stand still.
  s.player->reset();
  s.player->StartMoving();
  s.Down(0, {500.0f, 500.0f});
  s.Move(0, {500.0f, 1500.0f});  // far past full deflection, straight up the screen
  float fastest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    s.Frames(1);
    // The highest speed of all 60 frames is kept, as a reading at the end alone would miss a brief
    // overshoot.
    fastest = std::max(fastest, glm::length(s.player->_rigd->velocity()));
  }
  const Vec3 p = s.player->transform().position();
  EXPECT_GT(p.x, 3.0f) << "finger up moves along R (+x with the identity preset)";
  EXPECT_NEAR(p.z, 0.0f, 1e-3f);
  EXPECT_NEAR(p.y, 0.0f, 1e-4f) << "held in the ground plane";
  EXPECT_LE(fastest, s.player->MovementSpeed + 1e-3f);
  EXPECT_TRUE(s.player->IsDynWalking);

  s.Up(0, {500.0f, 1500.0f});
  s.Frames(2);
  EXPECT_FALSE(s.player->IsDynWalking) << "the velocity is zeroed the frame after the finger lifts";

  // Stopping also turns the body kinematic, which Restart has to undo before the character can
  // move again.
  s.player->StopMoving();
  EXPECT_TRUE(s.player->_rigd->isKinematic());
  EXPECT_FALSE(s.player->isMoving);
}

TEST(Player, ATouchThatStartsOnAButtonNeverSteers) {
  Stage s(/*withBody=*/true);
  auto* canvas = s.world.CreateObject("HUD").AddComponent<Canvas>();
  GameObject& g = s.world.CreateObject("StartButton", &canvas->transform());
  auto* rt = g.AddComponent<RectTransform>();
  // Both anchors sit at the centre, so sizeDelta is the button's whole size: it reaches 200 units
  // to each side.
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->sizeDelta = {400.0f, 400.0f};
  g.AddComponent<UIImage>();
  g.AddComponent<UIButton>();
  s.world.GetSystem<UISystem>();
  s.player->maxLenght = 0.1f;
  s.player->StartMoving();
  s.Frames(1);

  const Vec2 centre{WIDTH / 2.0f, 960.0f};
  s.Down(0, centre);
  EXPECT_FALSE(s.player->FingerOld);
  // The finger ends 400 pixels from the centre on both axes, well off the button. What counts is
  // where the touch began, so it remains the button's until it is lifted.
  s.Move(0, centre + Vec2(400.0f, 400.0f));  // dragged off the button onto the playfield
  s.Frames(10);
  EXPECT_EQ(s.player->swipeChange, Vec3(0.0f));
  EXPECT_LT(glm::length(s.player->transform().position()), 1e-4f);
}

// The flow and the camera know the character only as PlayerCharacter: it must be the same object as
// Player::Instance for as long as that one lives, and neither may dangle once it is gone.
TEST(Player, IsThePlayerCharacterTheFlowAndCameraReachUntilItIsDestroyed) {
  // Both statics must name the same object; OnGame then reaches it through the base type.
  Stage s;
  EXPECT_EQ(PlayerCharacter::Instance, static_cast<PlayerCharacter*>(s.player));
  s.manager->OnGame();
  EXPECT_TRUE(s.player->isMoving) << "the game's start reaches the character";

  // The stage's own player pointer is dead after this line, so only the two static pointers are
  // read below.
  s.world.DestroyImmediate(s.player->gameObject());
  EXPECT_EQ(Player::Instance, nullptr);
  EXPECT_EQ(PlayerCharacter::Instance, nullptr);
}

TEST(Player, RestartAfterABustStartsAgainAtTheRespawnPoint) {
  Stage s(/*withBody=*/true);
  GameObject& spawn = s.world.CreateObject("Spawn");
  spawn.transform().SetPosition({7.0f, 0.0f, -3.0f});
  s.manager->reSpawnPoint = &spawn.transform();
  auto* ui = s.world.CreateObject("UI").AddComponent<UIManager>();
  GameObject& busted = s.world.CreateObject("Busted");
  ui->BustedPanel = &busted;
  // The state is first set to the opposite of what Restart must leave: stopped, controls off,
  // camera on index 2. Each check below therefore shows a change that Restart made.
  s.player->StopMoving();
  s.player->ControleActive = false;
  s.rig->positionIndex = 2;

  s.player->Restart();
  EXPECT_FALSE(busted.activeSelf());
  EXPECT_EQ(s.rig->positionIndex, 0);
  EXPECT_TRUE(s.player->ControleActive);
  EXPECT_TRUE(s.player->isMoving);
  EXPECT_FALSE(s.player->_rigd->isKinematic());
  // The position is read after two frames, so it also shows that the running body does not carry
  // the character away from the spawn point.
  s.Frames(2);
  ExpectVec(s.player->transform().position(), Vec3(7.0f, 0.0f, -3.0f), "at the respawn point");
}

TEST(Player, StartMovingWritesTheTutorialMarkOnceOnTheFirstLevel) {
  Stage s;
  s.player->StartMoving();
  EXPECT_TRUE(s.player->isMoving);
  EXPECT_EQ(s.world.store().GetInt("SwipeTuto", -1), 1);
  // A value the game would not write: a second write would put 1 back in its place.
  s.world.store().SetInt("SwipeTuto", 5);  // a later start does not write it again
  s.player->StartMoving();
  EXPECT_EQ(s.world.store().GetInt("SwipeTuto", -1), 5);

  // A fresh stage has a world and a store of its own, so the mark written above cannot be seen
  // here.
  Stage later;
  later.manager->currentLevelIndex = 1;
  later.player->StartMoving();
  EXPECT_FALSE(later.world.store().HasKey("SwipeTuto"));
}

TEST(Player, ResetReturnsToTheStartAndResetsTheRun) {
  Stage s;
  // Copied before anything moves, so the final position is compared with the one recorded at the
  // start.
  const Vec3 start = s.player->StartPosition;
  s.player->StartMoving();
  s.player->transform().SetPosition({4.0f, 0.0f, 2.0f});
  s.player->transform().SetRotation(math::Euler(0.0f, 90.0f, 0.0f));
  // Position, rotation, deflection and camera index are all moved off their starting values, so a
  // reset that skips one of them fails its check.
  s.player->swipeChange = Vec3(1.0f, 0.0f, 0.0f);
  s.rig->positionIndex = 2;
  int localResets = 0;
  GameManager::OnLocalReset.Add([&] { ++localResets; });
  s.player->reset();
  ExpectVec(s.player->transform().position(), start, "back at the start");
  EXPECT_FLOAT_EQ(math::Angle(s.player->transform().localRotation(), math::Identity()), 0.0f);
  EXPECT_FALSE(s.player->isMoving);
  ExpectVec(s.player->swipeChange, Vec3(0.0f), "no deflection");
  EXPECT_EQ(s.rig->positionIndex, 0);
  // Listeners must hear of a reset exactly once, or whatever they undo would be undone twice.
  EXPECT_EQ(localResets, 1);
}

}  // namespace
}  // namespace cb
