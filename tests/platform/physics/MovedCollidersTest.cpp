// Colliders that stood still for a long time and are then moved, re-layered or resized: physics
// follows only what moved, so each of these must still reach Bullet.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

constexpr float STEP = 0.02f;
constexpr int LONG_WAIT = 200;  // steps: well past the point where a still collider settles

GameObject& Box(World& w, const char* name, Vec3 pos, Vec3 size, Transform* parent = nullptr) {
  GameObject& g = w.CreateObject(name, parent);
  g.transform().SetLocalPosition(pos);
  g.AddComponent<BoxCollider>()->size = size;
  return g;
}

void Steps(World& w, int steps) {
  for (int i = 0; i < steps; ++i) w.Step(STEP);
}

float RayDown(PhysicsWorld& physics, Vec3 from, const char* expected) {
  RaycastHit hit;
  if (!physics.Raycast(from, Vec3(0.0f, -1.0f, 0.0f), 50.0f, hit)) return -1.0f;
  EXPECT_EQ(hit.collider->gameObject().name(), expected);
  return hit.distance;
}

TEST(MovedColliders, AStillColliderMovedByItsParentIsFoundAndHitWhereItNowStands) {
  World w;
  PhysicsWorld& physics = w.GetSystem<PhysicsWorld>();
  GameObject& rig = w.CreateObject("rig");
  Box(w, "shelf", Vec3(0.0f, 1.0f, 0.0f), Vec3(2.0f, 0.2f, 2.0f), &rig.transform());
  Steps(w, LONG_WAIT);
  rig.transform().SetPosition(Vec3(20.0f, 0.0f, 0.0f));  // the parent moves; the shelf's own pose does not
  GameObject& ball = w.CreateObject("ball");
  ball.transform().SetPosition(Vec3(20.0f, 3.0f, 0.0f));
  ball.AddComponent<SphereCollider>()->radius = 0.25f;
  ball.AddComponent<Rigidbody>();
  Steps(w, 100);
  EXPECT_NEAR(ball.transform().position().y, 1.35f, 0.03f) << "rests on the shelf at its new place";
  EXPECT_LT(RayDown(physics, Vec3(0.0f, 5.0f, 0.0f), "shelf"), 0.0f) << "nothing left at the old place";
  Collider* found[4] = {};
  EXPECT_EQ(physics.OverlapSphere(Vec3(20.0f, 1.0f, 1.5f), 0.6f, found, 4), 1);

  // Still again for long, then moved once more: a settled collider that stirs is followed too.
  Steps(w, LONG_WAIT);
  rig.transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  w.Step(STEP);
  EXPECT_NEAR(RayDown(physics, Vec3(0.0f, 5.0f, 0.0f), "shelf"), 4.4f, 1e-3f);
}

TEST(MovedColliders, LayerAndSizeChangesOfStillCollidersTakeEffect) {
  World w;
  PhysicsWorld& physics = w.GetSystem<PhysicsWorld>();
  physics.IgnoreLayerCollision(0, 9);
  GameObject& floor = Box(w, "floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(10.0f, 1.0f, 10.0f));
  Steps(w, LONG_WAIT);
  auto* box = floor.GetComponent<BoxCollider>();
  box->SetSize(Vec3(10.0f, 3.0f, 10.0f));  // through the setter: at once
  EXPECT_NEAR(RayDown(physics, Vec3(0.0f, 5.0f, 0.0f), "floor"), 4.0f, 1e-3f);
  box->size = Vec3(10.0f, 1.0f, 10.0f);  // written directly, then told
  box->SettingsChanged();
  EXPECT_NEAR(RayDown(physics, Vec3(0.0f, 5.0f, 0.0f), "floor"), 5.0f, 1e-3f);
  box->size = Vec3(10.0f, 2.0f, 10.0f);  // written directly, then the object moves: read with the move
  floor.transform().SetPosition(Vec3(0.0f, -1.0f, 0.0f));
  w.Step(STEP);
  EXPECT_NEAR(RayDown(physics, Vec3(0.0f, 5.0f, 0.0f), "floor"), 5.0f, 1e-3f);

  GameObject& crate = w.CreateObject("crate");
  crate.transform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
  crate.AddComponent<BoxCollider>();
  crate.AddComponent<Rigidbody>();
  Steps(w, 40);  // settled, not yet asleep
  ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.03f) << "rests on the floor";
  floor.SetLayer(9);  // the floor no longer meets layer 0
  Steps(w, 60);
  EXPECT_LT(crate.transform().position().y, -1.0f) << "falls through once the floor left its layer";
}

}  // namespace
}  // namespace cb
