// Small scene behaviours: slow motion, instruction signs, spinning pictures, billboards.
#include <gtest/gtest.h>

#include "flow/InstructionsHandler.h"
#include "flow/LookAtCam.h"
#include "flow/RotateUI.h"
#include "flow/SlowmoToggler.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenSystem.h"
#include "platform/visual/Camera.h"
#include "player/Player.h"

namespace cb {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

TEST(SlowmoToggler, SetsAndRestoresTheTimeScale) {
  World world;
  auto* toggler = world.CreateObject("Toggle").AddComponent<SlowmoToggler>();
  toggler->Slowmo(true);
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
  EXPECT_EQ(world.GetSystem<TweenSystem>().activeCount(), 1);
}

TEST(LookAtCam, FacesTheWayTheCameraLooks) {
  World world;
  GameObject& camObject = world.CreateObject("Main Camera");
  camObject.SetTag("MainCamera");
  camObject.AddComponent<Camera>();
  camObject.transform().SetEulerAngles({30.0f, 45.0f, 0.0f});
  GameObject& board = world.CreateObject("Board");
  board.transform().SetPosition({5.0f, 1.0f, 2.0f});
  board.AddComponent<LookAtCam>();
  world.Step(FRAME);
  const Vec3 f = board.transform().forward(), cf = camObject.transform().forward();
  EXPECT_NEAR(glm::dot(f, cf), 1.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(board.transform().up(), camObject.transform().up()), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace cb
