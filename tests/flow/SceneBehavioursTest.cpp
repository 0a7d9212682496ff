// Small scene behaviours: slow motion, instruction signs, spinning pictures, billboards.
#include <gtest/gtest.h>

#include "flow/InstructionsHandler.h"
#include "flow/LookAtCam.h"
#include "flow/RotateUI.h"
#include "flow/SlowmoToggler.h"
#include "app/GameTypes.h"
#include "platform/anim/Animator.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenSystem.h"
#include "platform/visual/Camera.h"
#include "player/Player.h"

namespace cb {
namespace {

// Runs small scene components in a real World, stepping it in fixed frames of a sixtieth of a
// second and reading back the state they leave. The first four tests build their objects by hand,
// so each behaviour is seen alone. The last one loads scene 0 from the data folder, so it also
// depends on the registered game types and on the authored scene. Durations are given as frame
// counts, which keeps the results independent of the machine's speed.
constexpr float FRAME = 1.0f / 60.0f;

TEST(SlowmoToggler, SetsAndRestoresTheTimeScale) {
  World world;
  auto* toggler = world.CreateObject("Toggle").AddComponent<SlowmoToggler>();
  toggler->Slowmo(true);
  // No frame is stepped in between, so the call itself has to change the world's time scale.
  EXPECT_FLOAT_EQ(world.time().timeScale, 0.25f);
  toggler->Slowmo(false);
  EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
}

TEST(InstructionsHandler, ShowsInsideTheDistanceAndHidesBeyondItOnceEach) {
  World world;
  auto* player = world.CreateObject("Player").AddComponent<Player>();
  GameObject& sign = world.CreateObject("Sign");
  auto* handler = sign.AddComponent<InstructionsHandler>();
  GameObject& board = world.CreateObject("Board", &sign.transform());
  auto* anim = board.AddComponent<TweenAnimation>();
  anim->autoPlay = false;
  handler->HideAndShowAnimation = anim;

  std::vector<bool> shown;
  for (float x = -6.0f; x <= 6.0f; x += 0.5f) {
    player->transform().SetPosition({x, 0.0f, 0.0f});
    world.Step(FRAME);
    // Records changes only, so the 25 positions collapse to one entry per state and any flicker
    // would add entries. With the sign at the origin, x = -3 is still hidden, -2.5 shows it, 3
    // keeps it shown and 3.5 hides it.
    if (shown.empty() || shown.back() != handler->IsShowed) shown.push_back(handler->IsShowed);
  }
  EXPECT_EQ(shown, (std::vector<bool>{false, true, false})) << "shown once inside 3 units, hidden once beyond";

  player->transform().SetPosition({3.0f, 0.0f, 0.0f});  // exactly at the distance: no change
  world.Step(FRAME);
  EXPECT_FALSE(handler->IsShowed);
}

TEST(RotateUI, SpinsOneTurnEverySevenSecondsForever) {
  World world;
  GameObject& picture = world.CreateObject("Spinner");
  picture.AddComponent<RotateUI>();
  // 420 / 4 = 105 frames, or 1.75 s of the 7 s turn. One frame turns about 0.86 degrees, so the
  // tolerance of 1.5 allows less than two frames of drift.
  for (int i = 0; i < 60 * 7 / 4; ++i) world.Step(FRAME);  // a quarter turn
  EXPECT_NEAR(picture.transform().localEulerAngles().z, 90.0f, 1.5f);
  for (int i = 0; i < 60 * 7; ++i) world.Step(FRAME);  // one more full turn: still spinning
  EXPECT_NEAR(picture.transform().localEulerAngles().z, 90.0f, 1.5f);

  // Hidden and shown again: one spin from where it stopped; the hidden one is gone, not left running.
  for (int i = 0; i < 3; ++i) {
    picture.SetActive(false);
    picture.SetActive(true);
  }
  for (int i = 0; i < 60 * 7 / 4; ++i) world.Step(FRAME);
  EXPECT_NEAR(picture.transform().localEulerAngles().z, 180.0f, 1.5f);
  // The spinner is the only tweened object here, so a count above one would mean that a hide and
  // show cycle left a spin behind.
  EXPECT_EQ(world.GetSystem<TweenSystem>().activeCount(), 1);
}

TEST(LookAtCam, FacesTheWayTheCameraLooks) {
  World world;
  GameObject& camObject = world.CreateObject("Main Camera");
  camObject.SetTag("MainCamera");
  camObject.AddComponent<Camera>();
  camObject.transform().SetEulerAngles({30.0f, 45.0f, 0.0f});
  GameObject& board = world.CreateObject("Board");
  // Placed off the camera's line of sight, so a board turned towards or away from the camera's
  // position would fail; it has to copy the view direction.
  board.transform().SetPosition({5.0f, 1.0f, 2.0f});
  board.AddComponent<LookAtCam>();
  world.Step(FRAME);
  const Vec3 f = board.transform().forward(), cf = camObject.transform().forward();
  EXPECT_NEAR(glm::dot(f, cf), 1.0f, 1e-4f);
  // Matching forward directions still leave roll free, so the up vectors are compared too.
  EXPECT_NEAR(glm::dot(board.transform().up(), camObject.transform().up()), 1.0f, 1e-4f);
}

// World 1 as shipped: the inmate waves once as the world starts and is idle again before long, and the
// sign inside the west wing's doorway shows itself only while he stands by it.
TEST(World1SceneBehaviours, TheInmateWavesAtTheStartAndTheWingSignShowsOnlyNearHim) {
  WorldConfig config;
  config.dataRoot = CB_SOURCE_DIR "/data";
  World world(std::move(config));
  // Has to come before the load, which creates components from the type names in the scene data.
  RegisterGameTypes();
  Diagnostics faults;
  world.GetSystem<SceneManager>().LoadSceneNow(0, faults);
  ASSERT_TRUE(faults.empty());
  Player* player = Player::Instance;
  ASSERT_NE(player, nullptr);
  const Animator* animator = player->animator.Get();
  ASSERT_NE(animator, nullptr);

  for (int i = 0; i < 3; ++i) world.Step(FRAME);
  EXPECT_TRUE(animator->IsInState("Wave")) << animator->currentStateName();
  // Two more seconds, enough for the wave to end and the animator to return to idle.
  for (int i = 0; i < 120; ++i) world.Step(FRAME);
  EXPECT_TRUE(animator->IsInState("Idle")) << animator->currentStateName();

  InstructionsHandler* sign = nullptr;
  for (InstructionsHandler* h : world.FindObjectsOfType<InstructionsHandler>())
    if (h->gameObject().name() == "Instruction Sign") sign = h;
  ASSERT_NE(sign, nullptr);
  EXPECT_FALSE(sign->IsShowed) << "the start is far from the wing";
  const Vec3 post = sign->transform().position();
  player->transform().SetPosition(post + Vec3(1.5f, 0.0f, 0.0f));
  for (int i = 0; i < 30; ++i) world.Step(FRAME);
  EXPECT_TRUE(sign->IsShowed);
  // Held by reference, so the same variable gives the live scale both after showing and after
  // hiding.
  const Transform& board = sign->HideAndShowAnimation->transform();
  EXPECT_NEAR(board.localScale().x, 1.0f, 0.05f) << "the board has popped up";
  player->transform().SetPosition(post + Vec3(6.0f, 0.0f, 0.0f));
  for (int i = 0; i < 30; ++i) world.Step(FRAME);
  EXPECT_FALSE(sign->IsShowed);
  EXPECT_LT(board.localScale().x, 0.05f) << "folded away again";
}

}  // namespace
}  // namespace cb
