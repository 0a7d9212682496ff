// Pick-ups, items and crates join and leave physics all the time: once a world has been through its
// busiest moment, colliders and bodies coming and going take no block of Bullet's broadphase (its
// entries and tree nodes) from the heap, but reuse the ones those before them gave back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletBlocks.h"  // the counts of the kept blocks
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

constexpr float STEP = 0.02f;

TEST(BulletBlocks, CollidersAndBodiesComingAndGoingReuseTheBroadphaseBlocks) {
  World w;
  GameObject& floor = w.CreateObject("floor");
  floor.transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  floor.AddComponent<BoxCollider>()->size = Vec3(40.0f, 1.0f, 40.0f);

  // Pick-ups on the floor (triggers standing still, so they settle into the broadphase's tree of
  // still things two steps after they join) and crates dropped onto it.
  std::vector<SphereCollider*> pickups;
  for (int i = 0; i < 24; ++i) {
    GameObject& g = w.CreateObject("pickup");
    g.transform().SetPosition(Vec3(static_cast<float>(i % 6) * 2.0f, 0.5f, static_cast<float>(i / 6) * 2.0f));
    SphereCollider* s = g.AddComponent<SphereCollider>();
    s->isTrigger = true;
    pickups.push_back(s);
  }
  std::vector<GameObject*> crates;
  int made = 0;
  auto DropCrate = [&] {
    GameObject& g = w.CreateObject("crate");
    g.transform().SetPosition(Vec3(-10.0f + static_cast<float>(made % 8) * 2.5f, 3.0f, -8.0f));
    g.AddComponent<BoxCollider>();
    g.AddComponent<Rigidbody>();
    crates.push_back(&g);
    ++made;
  };
  for (int i = 0; i < 8; ++i) DropCrate();

  // Each round half the pick-ups leave and the other half come back somewhere else; the oldest
  // crates go and new ones fall.
  auto Round = [&](int r) {
    for (std::size_t i = 0; i < pickups.size(); ++i) {
      SphereCollider& s = *pickups[i];
      if ((static_cast<int>(i) + r) % 2 == 0) {
        s.SetEnabled(false);
      } else {
        s.transform().SetPosition(s.transform().position() + Vec3(0.0f, 0.0f, r % 3 == 0 ? -1.0f : 0.5f));
        s.SetEnabled(true);
      }
    }
    for (int k = 0; k < 4; ++k) {
      w.Destroy(*crates.front());
      crates.erase(crates.begin());
      DropCrate();
    }
    for (int i = 0; i < 4; ++i) w.Step(STEP);
  };

  for (int r = 0; r < 4; ++r) Round(r);
  const BulletBlockCounts warm = CountBulletBlocks();
  const int joinsBefore = made;
  for (int r = 4; r < 16; ++r) Round(r);
  const BulletBlockCounts after = CountBulletBlocks();

  EXPECT_EQ(after.fromHeap, warm.fromHeap) << "colliders joining a warm world took broadphase blocks from the heap";
  // Every collider joining takes an entry and tree nodes: 12 pick-ups and 4 crates a round.
  const std::uint64_t joins = static_cast<std::uint64_t>(12 * 12 + (made - joinsBefore));
  EXPECT_GE(after.reused - warm.reused, 2 * joins);
  EXPECT_EQ(w.GetSystem<PhysicsWorld>().colliderCount(), 1 + 12 + 8);
}

}  // namespace
}  // namespace cb
