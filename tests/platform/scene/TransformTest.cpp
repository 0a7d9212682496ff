// Parents and children: re-parenting with or without keeping the world pose, kept world poses, the
// move logs that follow them, child order.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/World.h"

namespace cb {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-4f) << what << ": (" << a.x << "," << a.y << "," << a.z << ")";
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalPose) {
  World world;
  GameObject& parent = world.CreateObject("parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetRotation(math::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& other = world.CreateObject("other");
  other.transform().SetPosition({0, 5, 0});

  GameObject& child = world.CreateObject("child");
  child.transform().SetPosition({1, 2, 3});
  child.transform().SetRotation(math::Euler(0, 45, 0));

  child.transform().SetParent(&parent.transform(), true);
  ExpectNear(child.transform().position(), {1, 2, 3}, "world position kept");
  EXPECT_LT(math::Angle(child.transform().rotation(), math::Euler(0, 45, 0)), 1e-3f);
  ExpectNear(child.transform().lossyScale(), {1, 1, 1}, "world scale kept");
  // In the parent's frame (its +x is world -z, its +z world +x, twice the size).
  ExpectNear(child.transform().localPosition(), {-1.5f, 1, -4.5f}, "local position");

  // Without keeping the world pose the local values stay and the object moves with its new parent.
  const Vec3 local = child.transform().localPosition();
  child.transform().SetParent(&other.transform(), false);
  ExpectNear(child.transform().localPosition(), local, "local position kept");
  ExpectNear(child.transform().position(), other.transform().position() + local, "moved with the parent");

  child.transform().SetParent(nullptr, true);
  ExpectNear(child.transform().position(), other.transform().position() + local, "back at the root, same place");
  EXPECT_EQ(child.transform().parent(), nullptr);
  EXPECT_EQ(child.transform().GetSiblingIndex(), world.activeScene().rootCount() - 1);

  // A point and a direction through the parent and back.
  const Vec3 p = parent.transform().TransformPoint({1, 0, 0});
  ExpectNear(p, {10, 0, -2}, "right of the parent, turned and scaled");
  ExpectNear(parent.transform().InverseTransformPoint(p), {1, 0, 0}, "and back");
}

// World poses are kept between reads: every change above a transform, however far up and whatever
// was read in between, must show in what it reports next.
TEST(Transform, KeptWorldPosesFollowEveryChangeAbove) {
  World world;
  Transform& a = world.CreateObject("a").transform();
  Transform& b = world.CreateObject("b", &a).transform();
  Transform& c = world.CreateObject("c", &b).transform();
  b.SetLocalPosition({1, 0, 0});
  c.SetLocalPosition({0, 0, 1});
  ExpectNear(c.position(), {1, 0, 1}, "first read");
  ExpectNear(b.position(), {1, 0, 0}, "middle read");  // the middle is clean, the leaf too

  a.SetLocalPosition({0, 5, 0});  // two levels up, after both below were read
  ExpectNear(c.position(), {1, 5, 1}, "grandparent moved");
  a.SetLocalRotation(math::Euler(0, 90, 0));
  ExpectNear(c.position(), {1, 5, -1}, "grandparent turned");
  ExpectNear(c.forward(), {1, 0, 0}, "grandparent turned: forward");
  b.SetLocalScale({2, 2, 2});
  ExpectNear(c.position(), {2, 5, -1}, "middle scaled");
  ExpectNear(c.lossyScale(), {2, 2, 2}, "middle scaled: scale");

  Transform& d = world.CreateObject("d").transform();
  d.SetPosition({-10, 0, 0});
  c.SetParent(&d, false);  // keeps its local pose under the new parent
  ExpectNear(c.position(), {-10, 0, 1}, "moved under another");
  a.SetLocalPosition({100, 0, 0});
  ExpectNear(c.position(), {-10, 0, 1}, "the old parent no longer moves it");
  c.SetParent(nullptr, true);
  d.SetLocalPosition({0, 0, 0});
  ExpectNear(c.position(), {-10, 0, 1}, "a root again");
}

// The renderers' grid and the physics world each keep a log of what moved; one draining its log must
// not make the other miss a move, and a transform is listed at most once in each.
TEST(Transform, EachMoveLogHearsEveryMoveOnceUntilItIsDrained) {
  World world;
  Transform& parent = world.CreateObject("parent").transform();
  Transform& child = world.CreateObject("child", &parent).transform();
  TransformMoveLog grid, physics;
  auto listed = [](const TransformMoveLog& log, const Transform& t) {
    return static_cast<int>(std::count(log.moved().begin(), log.moved().end(), &t));
  };
  child.Watch(grid);
  child.Watch(physics);
  parent.Watch(physics);
  EXPECT_EQ(listed(grid, child), 1) << "a new watch reports the transform";
  EXPECT_EQ(listed(physics, parent) + listed(physics, child), 2);
  grid.Drain();
  physics.Drain();

  parent.SetLocalPosition({1, 0, 0});
  parent.SetLocalPosition({2, 0, 0});
  EXPECT_EQ(listed(grid, child), 1) << "a parent's move, twice, is one report";
  EXPECT_EQ(listed(physics, child), 1);
  EXPECT_EQ(listed(physics, parent), 1);
  grid.Drain();  // the grid reads what it drains; physics has not drained yet
  child.SetLocalPosition({0, 1, 0});
  EXPECT_EQ(listed(grid, child), 1) << "moved again after the grid's drain";
  EXPECT_EQ(listed(physics, child), 1) << "still listed once for physics";
  physics.Drain();
  grid.Drain();
  parent.SetLocalRotation(math::Euler(0, 90, 0));
  EXPECT_EQ(listed(grid, child), 1) << "a drain that did not read still hears the next move";
  EXPECT_EQ(listed(physics, child), 1);

  child.Watch(physics);  // a second watch from the same log (a body and a collider on one object)
  child.Unwatch(physics);
  EXPECT_EQ(listed(physics, child), 1) << "one of two watches ended: still watched";
  child.Unwatch(physics);
  EXPECT_EQ(listed(physics, child), 0) << "the last watch ended: taken off the list";
  EXPECT_EQ(listed(physics, parent), 1);
  EXPECT_EQ(listed(grid, child), 1) << "the other log keeps it";
  physics.Drain();
  grid.Drain();
  parent.SetLocalPosition({0, 0, 0});
  EXPECT_EQ(listed(physics, child), 0);
  EXPECT_EQ(listed(grid, child), 1);
  grid.Drain();
  child.Watch(grid);  // a second renderer switched on beside one already filed, nothing moved
  EXPECT_EQ(listed(grid, child), 1) << "a second watch reports the transform too";
  child.Unwatch(grid);
  EXPECT_EQ(listed(grid, child), 1) << "the first watch keeps it listed";
  child.Unwatch(grid);
  parent.Unwatch(physics);
  EXPECT_TRUE(grid.moved().empty());
  EXPECT_TRUE(physics.moved().empty());
}

// Physics forgets the moves it made itself (a body written back); the next move, its own or code's,
// is heard again, by that log and any other.
TEST(Transform, AForgottenMoveLeavesOneLogAndTheNextMoveIsHeardAgain) {
  World world;
  Transform& t = world.CreateObject("crate").transform();
  Transform& child = world.CreateObject("lid", &t).transform();
  TransformMoveLog grid, physics;
  auto listed = [](const TransformMoveLog& log, const Transform& x) {
    return static_cast<int>(std::count(log.moved().begin(), log.moved().end(), &x));
  };
  t.Watch(grid);
  t.Watch(physics);
  child.Watch(physics);
  grid.Drain();
  physics.Drain();

  t.SetLocalPosition({1, 0, 0});  // the simulation's write-back
  physics.Forget(t);
  EXPECT_EQ(listed(physics, t), 0);
  EXPECT_EQ(listed(physics, child), 1) << "a child still hears its parent's move";
  EXPECT_EQ(listed(grid, t), 1) << "another log keeps it";
  physics.Forget(t);  // forgetting twice changes nothing
  EXPECT_EQ(physics.moved(), std::vector<Transform*>{&child});

  t.SetLocalPosition({2, 0, 0});  // code moves it before anything read its pose
  EXPECT_EQ(listed(physics, t), 1) << "the next move is reported again";
  EXPECT_EQ(listed(grid, t), 1);
  EXPECT_EQ(t.position(), Vec3(2, 0, 0));
  physics.Drain();
  grid.Drain();
  child.Unwatch(physics);
  t.Unwatch(physics);
  t.Unwatch(grid);
}

TEST(Transform, ChildOrderAndSiblingIndex) {
  World world;
  GameObject& root = world.CreateObject("root");
  Transform& r = root.transform();
  GameObject* kids[4];
  for (int i = 0; i < 4; ++i) kids[i] = &world.CreateObject(std::string(1, char('a' + i)), &r);
  auto order = [&] {
    std::string s;
    for (const Transform* t : r.children()) s += t->gameObject().name();
    return s;
  };
  EXPECT_EQ(order(), "abcd");
  kids[3]->transform().SetAsFirstSibling();
  EXPECT_EQ(order(), "dabc");
  kids[0]->transform().SetSiblingIndex(2);
  EXPECT_EQ(order(), "dbac");
  kids[1]->transform().SetAsLastSibling();
  EXPECT_EQ(order(), "dacb");
  kids[2]->transform().SetSiblingIndex(-5);  // clamped
  EXPECT_EQ(order(), "cdab");
  EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 2);
  EXPECT_EQ(r.GetChild(0), &kids[2]->transform());

  // Leaving and coming back appends as the last child.
  kids[2]->transform().SetParent(nullptr);
  kids[2]->transform().SetParent(&r);
  EXPECT_EQ(order(), "dabc");
  EXPECT_EQ(r.Find("a"), &kids[0]->transform());
  world.CreateObject("hammer", &kids[0]->transform());
  EXPECT_NE(r.Find("a/hammer"), nullptr);
  EXPECT_EQ(r.Find("a/missing"), nullptr);
  EXPECT_TRUE(r.Find("a/hammer")->IsChildOf(r));
}

}  // namespace
}  // namespace cb
