// The game-core fixture scene: tapping the start button and dragging a finger up and to the right
// moves the character up and to the right on screen, and marks the swipe tutorial once.
#include <gtest/gtest.h>

#include <string>

#include "flow/GameManager.h"
#include "app/GameTypes.h"
#include "platform/data/InputScript.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/visual/Camera.h"
#include "player/Player.h"

namespace cb {
namespace {

// Serves as the world's data root and also as the folder the scene and the input script are read
// from.
const std::string FIXTURE = std::string(CB_SOURCE_DIR) + "/tests/fixtures/game_core";

TEST(PlayerFixture, DragUpAndRightMovesTheCharacterUpAndRightOnScreen) {
  // Comes before the scene is loaded, because the scene file's components can only be created from
  // types already registered.
  RegisterGameTypes();
  WorldConfig config;
  config.dataRoot = FIXTURE;
  World world(std::move(config));
  world.touch().SetScreenSize({1080.0f, 1920.0f});
  Diagnostics diag;
  Scene* scene = world.GetSystem<SceneManager>().LoadSceneFileNow(FIXTURE + "/player_drag.json", "player_drag.json",
                                                                   "player_drag", 0, false, diag);
  ASSERT_NE(scene, nullptr) << ::testing::PrintToString(diag);

  InputScript script;
  std::string error;
  ASSERT_TRUE(script.LoadFile(FIXTURE + "/drag_up_right.txt", error)) << error;
  InputScriptPlayer input(script);

  constexpr float DT = 1.0f / 60.0f;
  Vec3 start{0.0f};
  int writes = 0;
  bool hadKey = false;
  for (int frame = 0; frame < 240; ++frame) {
    // Pumped up to the end of the coming frame and before the step, so that a touch due within
    // that frame is handled by it.
    input.Pump(world.time().unscaledTime + DT, world.touch());
    world.Step(DT);
    if (frame == 0) start = Player::Instance->transform().position();
    const bool hasKey = world.store().HasKey("SwipeTuto");
    // Counts how often the key appears after being absent; writing over a key that is already
    // there is not noticed.
    if (hasKey && !hadKey) ++writes;
    hadKey = hasKey;
  }
  ASSERT_NE(Player::Instance, nullptr);
  ASSERT_NE(GameManager::Instance, nullptr);
  EXPECT_TRUE(GameManager::Instance->IsGameStarted) << "the start button starts the run";
  EXPECT_TRUE(Player::Instance->isMoving);
  EXPECT_EQ(world.store().GetInt("SwipeTuto", -1), 1);
  EXPECT_EQ(writes, 1);

  const Camera* cam = Camera::main(world);
  ASSERT_NE(cam, nullptr);
  const Vec3 end = Player::Instance->transform().position();
  // Both points go through the camera as it stands at the end, so a camera that follows the player
  // cannot hide the movement. Screen y grows upwards, and the slope check accepts 0.5 to 1.5
  // around an even diagonal.
  const Vec3 a = cam->WorldToScreenPoint(start), b = cam->WorldToScreenPoint(end);
  EXPECT_GT(b.x - a.x, 50.0f) << "moved right on screen";
  EXPECT_GT(b.y - a.y, 50.0f) << "moved up on screen";
  EXPECT_NEAR((b.y - a.y) / (b.x - a.x), 1.0f, 0.5f) << "roughly along the drag";
  EXPECT_NEAR(end.y, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace cb
