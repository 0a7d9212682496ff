// World 1 as shipped, drawn from the game's camera while its characters walk, pose and work: the
// renderer grid files each character as one body, and the draw list must still be the one a test of
// every renderer against the view gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/GameTypes.h"
#include "platform/data/Diagnostics.h"
#include "platform/data/SceneManager.h"
#include "platform/draw/DrawList.h"
#include "platform/draw/Font.h"
#include "platform/draw/SceneDrawBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/VisualRegistry.h"

namespace cb {
namespace {

WorldConfig WorldOneConfig() {
  RegisterGameTypes();
  WorldConfig config;
  config.dataRoot = CB_SOURCE_DIR "/data";
  return config;
}

// World 1 on a 540 x 960 screen, seeded.
void LoadWorldOne(World& world) {
  world.touch().SetScreenSize({540.0f, 960.0f});
  Diagnostics faults;
  ASSERT_NE(world.GetSystem<SceneManager>().LoadSceneNow(0, faults), nullptr);
  ASSERT_TRUE(faults.empty());
  world.random().Seed(3);
}

TEST(CharacterDraw, WorldOnesCharactersAreFiledAsBodiesAndListedAsTheFullWalkLists) {
  World world(WorldOneConfig());
  ASSERT_NO_FATAL_FAILURE(LoadWorldOne(world));
  render::SceneDrawBuilder grid, walk;
  walk.nearViewFromGrid = false;
  render::DrawList fromGrid, all;
  for (int frame = 0; frame < 600; ++frame) {
    world.Step(1.0f / 60.0f);
    grid.Build(world, fromGrid);
    if (frame % 5 != 0) continue;
    walk.Build(world, all);
    ASSERT_EQ(fromGrid.meshes.size(), all.meshes.size()) << "frame " << frame;
    for (std::size_t i = 0; i < all.meshes.size(); ++i) {
      ASSERT_EQ(fromGrid.meshes[i].model, all.meshes[i].model) << "frame " << frame << ", mesh " << i;
      ASSERT_EQ(fromGrid.meshes[i].color, all.meshes[i].color) << "frame " << frame << ", mesh " << i;
    }
    ASSERT_EQ(fromGrid.meshesCulled, all.meshesCulled) << "frame " << frame;
    ASSERT_EQ(fromGrid.shadows.size(), all.shadows.size()) << "frame " << frame;
    for (std::size_t i = 0; i < all.shadows.size(); ++i)
      ASSERT_EQ(fromGrid.shadows[i].center, all.shadows[i].center) << "frame " << frame;
  }
  // The characters' parts are filed as bodies: the prisoners, police and workers of the first rooms.
  VisualRegistry& visuals = world.GetSystem<VisualRegistry>();
  int inBodies = 0;
  for (const MeshRenderer* r : visuals.meshRenderers()) inBodies += visuals.meshGrid().InBody(r->gridSlot()) ? 1 : 0;
  EXPECT_GT(inBodies, 50);
  EXPECT_GT(fromGrid.meshes.size(), 0u);
  EXPECT_GT(fromGrid.meshesCulled, 0u);
}

// The same World 1 with its labels and bars (prices, counts, a prisoner's hold, his cursing): the
// label grid's list must be the one a projection of every label gives, while the player is carried
// from room to room and the characters walk about under theirs.
TEST(CharacterDraw, WorldOnesLabelsAndBarsAreListedAsTheFullWalkLists) {
  World world(WorldOneConfig());
  ASSERT_NO_FATAL_FAILURE(LoadWorldOne(world));
  render::Font font;
  std::string error;
  ASSERT_TRUE(font.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error)) << error;
  GameObject* player = world.FindObject("Player");
  ASSERT_NE(player, nullptr);
  const Vec3 start = player->transform().position();
  render::SceneDrawBuilder grid, walk;
  walk.nearViewFromGrid = false;
  render::DrawList fromGrid, all;
  std::size_t most = 0;
  for (int frame = 0; frame < 600; ++frame) {
    if (frame % 60 == 30)  // somewhere else in the prison: the camera follows
      player->transform().SetPosition(start + Vec3(static_cast<float>(frame % 240) * 0.1f - 12.0f, 0.0f,
                                                   static_cast<float>(frame % 180) * 0.15f));
    world.Step(1.0f / 60.0f);
    grid.Build(world, fromGrid, &font);
    if (frame % 5 != 0) continue;
    walk.Build(world, all, &font);
    ASSERT_EQ(fromGrid.worldTexts.size(), all.worldTexts.size()) << "frame " << frame;
    for (std::size_t i = 0; i < all.worldTexts.size(); ++i) {
      ASSERT_EQ(fromGrid.TextOf(fromGrid.worldTexts[i]), all.TextOf(all.worldTexts[i])) << "frame " << frame << ", text " << i;
      ASSERT_EQ(fromGrid.worldTexts[i].anchor, all.worldTexts[i].anchor) << "frame " << frame << ", text " << i;
      ASSERT_EQ(fromGrid.worldTexts[i].color, all.worldTexts[i].color) << "frame " << frame << ", text " << i;
    }
    ASSERT_EQ(fromGrid.worldQuads.size(), all.worldQuads.size()) << "frame " << frame;
    for (std::size_t i = 0; i < all.worldQuads.size(); ++i) {
      ASSERT_EQ(fromGrid.worldQuads[i].min, all.worldQuads[i].min) << "frame " << frame << ", quad " << i;
      ASSERT_EQ(fromGrid.worldQuads[i].color, all.worldQuads[i].color) << "frame " << frame << ", quad " << i;
    }
    most = std::max(most, all.worldTexts.size());
  }
  EXPECT_GT(most, 3u) << "the camera must see labels";
}

}  // namespace
}  // namespace cb
