// Navigation mesh, removable obstacles and agents on a headless world at 60 frames a second.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

constexpr float DT = 1.0f / 60.0f;

// A 20 x 20 yard centred on the origin.
NavMeshSurface& Yard(World& w) {
  GameObject& g = w.CreateObject("yard");
  auto* s = g.AddComponent<NavMeshSurface>();
  s->size = Vec3(20.0f, 8.0f, 20.0f);
  return *s;
}

GameObject& Wall(World& w, Vec3 center, Vec3 size) {
  GameObject& g = w.CreateObject("wall");
  g.transform().SetPosition(center);
  g.AddComponent<BoxCollider>()->size = size;
  return g;
}

NavMeshAgent& Walker(World& w, Vec3 at, float speed = 3.5f) {
  GameObject& g = w.CreateObject("walker");
  g.transform().SetPosition(at);
  auto* a = g.AddComponent<NavMeshAgent>();
  a->SetSpeed(speed);
  return *a;
}

float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// Runs frames until the agent is within `near` of `goal` (flat) or `seconds` pass; returns the
// largest |x| it reached on the way.
float WalkTo(World& w, NavMeshAgent& a, const Vec3& goal, float seconds, float near = 0.3f) {
  float widest = 0.0f;
  for (int i = 0; i < static_cast<int>(seconds / DT); ++i) {
    w.Step(DT);
    widest = std::max(widest, std::abs(a.transform().position().x));
    if (Flat(a.transform().position(), goal) < near) break;
  }
  return widest;
}

TEST(Navigation, ABoxTooLargeForItsVoxelsIsRefusedAndSaysWhatToChange) {
  World w;
  NavMeshSurface& s = Yard(w);
  s.size = Vec3(20.8f, 8.0f, 20.8f);  // 130 x 130 tiles of 8 cells of 2 cm: more than a mesh holds
  s.voxelSize = 0.02f;
  s.tileSize = 8;
  LogCapture log;
  EXPECT_FALSE(s.BuildNavMesh());
  EXPECT_TRUE(log.Contains("'yard': its box needs 16900 tiles")) << (log.lines().empty() ? "" : log.lines()[0]);
  EXPECT_FALSE(w.GetSystem<NavigationWorld>().hasMesh());
  // Boxes no integer grid can count, up to one that reaches past the largest float.
  s.size = Vec3(1e30f, 8.0f, 1e30f);
  EXPECT_FALSE(s.BuildNavMesh());
  EXPECT_TRUE(log.Contains("'yard': its box needs 3.91e+61 tiles")) << log.lines().back();
  s.transform().SetPosition(Vec3(3e38f, 0.0f, 0.0f));
  s.size = Vec3(3e38f, 8.0f, 20.0f);
  EXPECT_FALSE(s.BuildNavMesh());
  EXPECT_TRUE(log.Contains("'yard': its box needs endless tiles")) << log.lines().back();
  s.transform().SetPosition(Vec3(0.0f));
  s.size = Vec3(1e30f, 8.0f, -1e30f);  // a negative side would count negative tiles and slip past the limit
  EXPECT_FALSE(s.BuildNavMesh());
  EXPECT_TRUE(log.Contains("'yard': its size must be more than 0 across x and z")) << log.lines().back();
  s.size = Vec3(20.8f, 8.0f, 20.8f);
  s.voxelSize = 0.2f;  // the advice works
  EXPECT_TRUE(s.BuildNavMesh());
  EXPECT_FALSE(log.Contains("did not fit"));
}

TEST(Navigation, SolidCollidersAreCutFromTheMeshLowOnesAreFloor) {
  World w;
  Yard(w);
  Wall(w, Vec3(-5.0f, 1.0f, 0.0f), Vec3(4.0f, 2.0f, 4.0f));  // a desk block, far taller than a step
  Wall(w, Vec3(5.0f, 0.1f, 0.0f), Vec3(4.0f, 0.2f, 4.0f));   // a mat, lower than agentClimb
  w.Step(DT);
  const NavigationWorld& nav = w.GetSystem<NavigationWorld>();
  ASSERT_TRUE(nav.hasMesh());
  struct Case {
    const char* what;
    Vec3 at;
    bool walkable;
  };
  const Case cases[] = {
      {"inside the block", Vec3(-5.0f, 0.0f, 0.0f), false},
      {"on top of the block", Vec3(-5.0f, 2.0f, 0.0f), false},
      {"on the mat", Vec3(5.0f, 0.2f, 0.0f), true},
      {"open floor", Vec3(0.0f, 0.0f, 6.0f), true},
  };
  for (const Case& c : cases) {
    Vec3 on(0.0f);
    // Within half a metre: the block's footprint grown by the agent radius holds no mesh at all.
    EXPECT_EQ(nav.SamplePosition(c.at, 0.5f, on), c.walkable) << c.what;
  }
}

TEST(Navigation, AgentReachesADestinationAroundAWall) {
  World w;
  Yard(w);
  Wall(w, Vec3(0.0f, 1.0f, 0.0f), Vec3(10.0f, 2.0f, 0.5f));  // x -5..5 across the straight line
  NavMeshAgent& a = Walker(w, Vec3(0.0f, 0.0f, -4.0f));
  w.Step(DT);  // the surface builds on its first frame, the agent joins it
  ASSERT_TRUE(a.isOnNavMesh());
  const Vec3 goal(0.0f, 0.0f, 4.0f);
  EXPECT_TRUE(a.SetDestination(goal));
  const float widest = WalkTo(w, a, goal, 10.0f);
  EXPECT_LT(Flat(a.transform().position(), goal), 0.3f);
  EXPECT_GT(widest, 5.0f) << "went round the wall's end, not through it";
  EXPECT_LT(a.remainingDistance(), 0.3f);
}

TEST(Navigation, RemovedWallObstacleOpensAPathThatWasClosed) {
  World w;
  Yard(w);
  // A breakable wall right across the yard: it cuts the mesh while its collider stands.
  GameObject& wall = Wall(w, Vec3(0.0f, 1.0f, 0.0f), Vec3(24.0f, 2.0f, 0.5f));
  wall.AddComponent<NavMeshObstacle>();
  NavMeshAgent& a = Walker(w, Vec3(0.0f, 0.0f, -4.0f));
  NavigationWorld& nav = w.GetSystem<NavigationWorld>();
  w.Step(DT);
  const Vec3 goal(2.0f, 0.0f, 4.0f);
  float length = 0.0f;
  Vec3 reached;
  ASSERT_TRUE(nav.PathLength(a.transform().position(), goal, length, &reached));
  EXPECT_LT(reached.z, 0.0f) << "only this side of the wall is reachable";

  // The agent goes as near as it can: up to the wall, and waits there.
  a.SetDestination(goal);
  WalkTo(w, a, goal, 5.0f);
  EXPECT_LT(a.transform().position().z, -0.25f);
  EXPECT_GT(a.transform().position().z, -1.5f);

  // The wall breaks (its collider goes off): the far side opens and the agent walks on.
  wall.GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_TRUE(wall.GetComponent<NavMeshObstacle>()->enabled());
  WalkTo(w, a, goal, 5.0f);
  EXPECT_LT(Flat(a.transform().position(), goal), 0.3f);
  ASSERT_TRUE(nav.PathLength(Vec3(0.0f, 0.0f, -4.0f), goal, length, &reached));
  EXPECT_LT(Flat(reached, goal), 0.01f);
}

TEST(Navigation, WallOpensHoweverItGoes) {
  struct Case {
    const char* what;
    bool colliderOnChild;
    void (*breakIt)(World&, GameObject& wall);
  };
  const Case cases[] = {
      {"obstacle disabled", false, [](World&, GameObject& g) { g.GetComponent<NavMeshObstacle>()->SetEnabled(false); }},
      {"wall destroyed", false, [](World& w, GameObject& g) { w.Destroy(g); }},
      {"collider on a child switched off", true,
       [](World&, GameObject& g) { g.transform().GetChild(0)->gameObject().GetComponent<BoxCollider>()->SetEnabled(false); }},
      {"collider's child hidden", true, [](World&, GameObject& g) { g.transform().GetChild(0)->gameObject().SetActive(false); }},
  };
  for (const Case& c : cases) {
    World w;
    Yard(w);
    GameObject& wall = w.CreateObject("wall");
    wall.transform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
    GameObject& solid = c.colliderOnChild ? w.CreateObject("bricks", &wall.transform()) : wall;
    solid.AddComponent<BoxCollider>()->size = Vec3(24.0f, 2.0f, 0.5f);
    wall.AddComponent<NavMeshObstacle>();
    NavigationWorld& nav = w.GetSystem<NavigationWorld>();
    w.Step(DT);
    float length = 0.0f;
    Vec3 reached;
    const Vec3 from(0.0f, 0.0f, -4.0f), to(0.0f, 0.0f, 4.0f);
    ASSERT_TRUE(nav.PathLength(from, to, length, &reached)) << c.what;
    EXPECT_LT(reached.z, 0.0f) << c.what << ": closed while the wall stands";
    c.breakIt(w, wall);
    for (int i = 0; i < 3; ++i) w.Step(DT);
    ASSERT_TRUE(nav.PathLength(from, to, length, &reached)) << c.what;
    EXPECT_LT(Flat(reached, to), 0.01f) << c.what << ": open once it went";
    EXPECT_NEAR(length, 8.0f, 0.05f) << c.what;
  }
}

TEST(Navigation, DestinationOffTheMeshGoesToTheNearestReachablePoint) {
  World w;
  Yard(w);
  NavMeshAgent& a = Walker(w, Vec3(0.0f));
  w.Step(DT);
  EXPECT_TRUE(a.SetDestination(Vec3(30.0f, 0.0f, 2.0f)));  // 20 units past the yard's edge
  WalkTo(w, a, Vec3(30.0f, 0.0f, 2.0f), 6.0f);
  // The mesh stops short of the yard's edge by the agents' radius and a cell.
  Vec3 edge;
  ASSERT_TRUE(w.GetSystem<NavigationWorld>().SamplePosition(Vec3(12.0f, 0.0f, 2.0f), 4.0f, edge));
  EXPECT_NEAR(edge.x, 10.0f - 0.5f - 0.2f, 0.1f);
  EXPECT_NEAR(a.transform().position().x, edge.x, 0.35f);
  EXPECT_NEAR(a.transform().position().z, 2.0f, 0.3f);
  EXPECT_NEAR(a.transform().position().y, 0.0f, 0.02f) << "stands on the floor";
}

TEST(Navigation, DisabledAgentStaysAndStartsAgainFromWhereCodeMovedIt) {
  World w;
  Yard(w);
  NavMeshAgent& a = Walker(w, Vec3(-6.0f, 0.0f, 0.0f));
  w.Step(DT);
  a.SetDestination(Vec3(6.0f, 0.0f, 0.0f));
  for (int i = 0; i < 30; ++i) w.Step(DT);
  a.SetEnabled(false);
  const Vec3 left = a.transform().position();
  for (int i = 0; i < 30; ++i) w.Step(DT);
  EXPECT_EQ(a.transform().position(), left) << "a disabled agent does not move its object";

  a.transform().SetPosition(Vec3(0.0f, 0.0f, 6.0f));  // the game puts the character elsewhere
  a.SetEnabled(true);
  w.Step(DT);
  EXPECT_LT(Flat(a.transform().position(), Vec3(0.0f, 0.0f, 6.0f)), 0.2f);
  a.SetDestination(Vec3(0.0f, 0.0f, -6.0f));
  WalkTo(w, a, Vec3(0.0f, 0.0f, -6.0f), 6.0f);
  EXPECT_LT(Flat(a.transform().position(), Vec3(0.0f, 0.0f, -6.0f)), 0.3f);
}

TEST(Navigation, StoppedAgentBrakesAndGoesOnWhenReleased) {
  World w;
  Yard(w);
  NavMeshAgent& a = Walker(w, Vec3(-8.0f, 0.0f, 0.0f), 2.0f);
  w.Step(DT);
  a.SetDestination(Vec3(8.0f, 0.0f, 0.0f));
  for (int i = 0; i < 60; ++i) w.Step(DT);
  EXPECT_NEAR(glm::length(a.velocity()), 2.0f, 0.05f) << "walks at its speed";
  a.SetIsStopped(true);
  for (int i = 0; i < 60; ++i) w.Step(DT);
  EXPECT_LT(glm::length(a.velocity()), 0.01f);
  const float stoppedAt = a.transform().position().x;
  a.SetIsStopped(false);
  WalkTo(w, a, Vec3(8.0f, 0.0f, 0.0f), 10.0f);
  EXPECT_GT(a.transform().position().x, stoppedAt + 5.0f);
  EXPECT_LT(Flat(a.transform().position(), Vec3(8.0f, 0.0f, 0.0f)), 0.3f);
}

// Two walkers on one line, each bound for a spot just short of the other: keeping apart must never
// cancel a walker's own way, or both stand still for good where the push equals their speed.
TEST(Navigation, WalkersHeadingTowardEachOtherStillReachTheirSpots) {
  for (const float speed : {1.0f, 1.1f, 1.8f}) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    World w;
    Yard(w);
    NavMeshAgent& a = Walker(w, Vec3(-1.4f, 0.0f, 0.0f), speed);
    NavMeshAgent& b = Walker(w, Vec3(1.4f, 0.0f, 0.0f), speed);
    w.Step(DT);
    const Vec3 goalA(0.5f, 0.0f, 0.0f), goalB(-0.3f, 0.0f, 0.0f);
    a.SetDestination(goalA);
    b.SetDestination(goalB);
    for (int i = 0; i < 600; ++i) w.Step(DT);
    EXPECT_LT(Flat(a.transform().position(), goalA), 0.6f);
    EXPECT_LT(Flat(b.transform().position(), goalB), 0.6f);
  }
}

TEST(Navigation, AFullCrowdGrowsAndItsWalkersKeepGoing) {
  World w;
  Yard(w);
  const int first = NavigationWorld::FIRST_CROWD_ROOM;
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < first; ++i) agents.push_back(&Walker(w, Vec3(-8.0f + 0.25f * static_cast<float>(i), 0.0f, -8.0f)));
  w.Step(DT);
  NavigationWorld& nav = *w.FindSystem<NavigationWorld>();
  ASSERT_EQ(nav.crowdRoom(), first);
  NavMeshAgent& walking = *agents[0];
  const Vec3 goal(-8.0f, 0.0f, 8.0f);
  walking.SetDestination(goal);
  for (int i = 0; i < 30; ++i) w.Step(DT);
  const Vec3 before = nav.AgentVelocity(walking);
  ASSERT_GT(glm::length(before), 1.0f);

  NavMeshAgent& late = Walker(w, Vec3(5.0f, 0.0f, 5.0f));  // one more than the crowd had room for
  EXPECT_EQ(nav.crowdRoom(), 2 * first);
  EXPECT_TRUE(late.isOnNavMesh());
  for (NavMeshAgent* a : agents) EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_EQ(nav.AgentVelocity(walking), before) << "moved over at the speed it had";
  late.SetDestination(Vec3(5.0f, 0.0f, -5.0f));
  for (int i = 0; i < 600; ++i) w.Step(DT);
  EXPECT_LT(Flat(walking.transform().position(), goal), 0.6f);
  EXPECT_LT(Flat(late.transform().position(), Vec3(5.0f, 0.0f, -5.0f)), 0.6f);
}

TEST(Navigation, TheCrowdStopsGrowingAtItsMost) {
  World w;
  Yard(w);
  LogCapture log;
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i <= NavigationWorld::MAX_AGENTS; ++i) agents.push_back(&Walker(w, Vec3(0.0f)));
  w.Step(DT);  // the mesh is built, and the crowd made with room for those already waiting
  EXPECT_EQ(w.FindSystem<NavigationWorld>()->crowdRoom(), NavigationWorld::MAX_AGENTS);
  EXPECT_TRUE(agents[NavigationWorld::MAX_AGENTS - 1]->isOnNavMesh());
  EXPECT_FALSE(agents.back()->isOnNavMesh());
  EXPECT_TRUE(log.Contains("the crowd is full (1024 agents)"));
}

TEST(Navigation, CrowdIsRepeatableForASeedAndFrameTime) {
  auto run = [] {
    World w;
    Yard(w);
    Wall(w, Vec3(0.0f, 1.0f, 0.0f), Vec3(6.0f, 2.0f, 0.5f));
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 12; ++i)
      agents.push_back(&Walker(w, Vec3(w.random().Range(-8.0f, 8.0f), 0.0f, w.random().Range(-8.0f, -2.0f))));
    w.Step(DT);
    for (NavMeshAgent* a : agents) a->SetDestination(Vec3(w.random().Range(-8.0f, 8.0f), 0.0f, w.random().Range(2.0f, 8.0f)));
    for (int i = 0; i < 240; ++i) w.Step(DT);
    std::vector<Vec3> out;
    for (NavMeshAgent* a : agents) out.push_back(a->transform().position());
    return out;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace cb
