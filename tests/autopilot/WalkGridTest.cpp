// The autopilot's walking grid: walls built from the world's colliders, the way around them through a
// doorway, no way when the doorway is shut, and bodies that walk (characters) never counted as walls.
#include <gtest/gtest.h>

#include "autopilot/WalkGrid.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

// A room 10 by 10 around the origin split by a wall at z = 0 with a doorway at x 3..4.6.
struct Room {
  World world;
  GameObject* door = nullptr;

  GameObject& Box(const char* name, Vec3 centre, Vec3 size) {
    GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(centre);
    g.AddComponent<BoxCollider>()->size = size;
    return g;
  }
  Room() {
    world.BeginConstruction();
    Box("north", Vec3(0, 1, 5), Vec3(10, 2, 0.2f));
    Box("south", Vec3(0, 1, -5), Vec3(10, 2, 0.2f));
    Box("west", Vec3(-5, 1, 0), Vec3(0.2f, 2, 10));
    Box("east", Vec3(5, 1, 0), Vec3(0.2f, 2, 10));
    Box("split", Vec3(-1, 1, 0), Vec3(8, 2, 0.2f));  // x -5..3
    Box("split_end", Vec3(4.8f, 1, 0), Vec3(0.4f, 2, 0.2f));  // x 4.6..5
    door = &Box("door", Vec3(3.8f, 1, 0), Vec3(1.6f, 2, 0.2f));
    world.EndConstruction();
    world.Step(1.0f / 60.0f);
  }
};

TEST(WalkGrid, FindsTheWayThroughAnOpenDoorwayAndNoneWhenItIsShut) {
  Room room;
  WalkGrid grid;
  const Vec3 from(-3, 0, -3), to(-3, 0, 3);

  grid.Build(room.world);
  EXPECT_FALSE(grid.Connected(from, to));
  std::vector<Vec3> path;
  EXPECT_FALSE(grid.FindPath(from, to, path));
  EXPECT_TRUE(path.empty());

  room.door->SetActive(false);
  grid.Build(room.world);
  ASSERT_TRUE(grid.Connected(from, to));
  ASSERT_TRUE(grid.FindPath(from, to, path));
  // Corners only where the walk turns, the last one the goal, and every leg clear of the walls.
  EXPECT_LE(path.size(), 4u);
  EXPECT_NEAR(path.back().x, to.x, 1e-4f);
  EXPECT_NEAR(path.back().z, to.z, 1e-4f);
  Vec3 at = from;
  bool throughDoorway = false;
  for (const Vec3& corner : path) {
    EXPECT_TRUE(grid.ClearLine(at, corner)) << "(" << corner.x << ", " << corner.z << ")";
    if (corner.x > 2.8f && corner.x < 4.8f && std::abs(corner.z) < 1.5f) throughDoorway = true;
    at = corner;
  }
  EXPECT_TRUE(throughDoorway);
  // The way around: two straight legs of 7.4 to the doorway and on; the grid's eight-way steps run a
  // little longer, never the whole room's round.
  EXPECT_GT(grid.lastLength(), 14.8f);
  EXPECT_LT(grid.lastLength(), 17.0f);
}

TEST(WalkGrid, WalkersTriggersAndFloorsAreNoWalls) {
  Room room;
  room.world.BeginConstruction();
  GameObject& walker = room.Box("walker", Vec3(-3, 1, -2), Vec3(0.8f, 2, 0.8f));
  walker.AddComponent<Rigidbody>();
  room.Box("zone", Vec3(-1, 1, -2), Vec3(2, 2, 2)).GetComponent<BoxCollider>()->isTrigger = true;
  room.Box("floor", Vec3(0, -0.05f, -2), Vec3(10, 0.1f, 6));
  room.world.EndConstruction();
  room.world.Step(1.0f / 60.0f);

  WalkGrid grid;
  grid.Build(room.world);
  EXPECT_TRUE(grid.Walkable(Vec3(-3, 0, -2)));
  EXPECT_TRUE(grid.Walkable(Vec3(-1, 0, -2)));
  EXPECT_FALSE(grid.Walkable(Vec3(0, 0, 0.2f)));  // the split wall, widened by the body
  EXPECT_FALSE(grid.Walkable(Vec3(0, 0, -5.4f)));
}

}  // namespace
}  // namespace cb
