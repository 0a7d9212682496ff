// Colliders and bodies that leave physics hand their records (and the memory of their Bullet objects)
// to the next ones to join: what joins on them must act as if new, and the list of colliders taking
// part keeps its joining order however many leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

constexpr float STEP = 0.02f;

class TouchJournal : public Component {
  CB_COMPONENT(TouchJournal, Component)
 public:
  std::vector<std::string> log;
  void OnTriggerEnter(Collider& other) override { log.push_back("enter:" + other.gameObject().name()); }
  void OnTriggerExit(Collider& other) override { log.push_back("exit:" + other.gameObject().name()); }
  void OnCollisionEnter(const Collision& c) override { log.push_back("contact:" + c.gameObject->name()); }
};
CB_DEFINE_COMPONENT(TouchJournal)
void TouchJournal::Reflect(TypeBuilder<TouchJournal>&) {}

template <class C>
C& Solid(World& w, const char* name, Vec3 pos) {
  GameObject& g = w.CreateObject(name);
  g.transform().SetPosition(pos);
  return *g.AddComponent<C>();
}

struct Outcome {
  std::vector<Vec3> positions;
  std::vector<Quat> rotations;
  std::vector<std::string> zoneLog, floorLog;
};

// A floor, a trigger zone on it and one body of each kind dropped apart from the others (each
// falls, tumbles and settles on its own, so nothing depends on which pair Bullet meets first),
// one of them sliding through the zone.
Outcome Play(World& w) {
  BoxCollider& floor = Solid<BoxCollider>(w, "floor", Vec3(0.0f, -0.5f, 0.0f));
  floor.size = Vec3(40.0f, 1.0f, 40.0f);
  auto* floorLog = floor.gameObject().AddComponent<TouchJournal>();
  BoxCollider& zone = Solid<BoxCollider>(w, "zone", Vec3(10.0f, 1.0f, 0.0f));
  zone.size = Vec3(2.0f);
  zone.isTrigger = true;
  auto* zoneLog = zone.gameObject().AddComponent<TouchJournal>();

  std::vector<Rigidbody*> bodies;
  BoxCollider& crate = Solid<BoxCollider>(w, "crate", Vec3(-8.0f, 3.0f, 0.0f));
  crate.size = Vec3(0.8f, 0.5f, 1.2f);
  crate.bounciness = 0.3f;
  bodies.push_back(crate.gameObject().AddComponent<Rigidbody>());
  bodies.back()->SetAngularVelocity(Vec3(2.0f, 0.5f, 1.0f));
  SphereCollider& ball = Solid<SphereCollider>(w, "ball", Vec3(0.0f, 2.0f, -8.0f));
  ball.radius = 0.3f;
  ball.friction = 0.1f;
  bodies.push_back(ball.gameObject().AddComponent<Rigidbody>());
  bodies.back()->SetVelocity(Vec3(1.0f, 0.0f, 0.5f));
  CapsuleCollider& log = Solid<CapsuleCollider>(w, "log", Vec3(0.0f, 1.5f, 8.0f));
  log.direction = 0;
  log.radius = 0.25f;
  log.height = 2.0f;
  bodies.push_back(log.gameObject().AddComponent<Rigidbody>());
  bodies.back()->SetAngularVelocity(Vec3(0.0f, 0.0f, 3.0f));
  SphereCollider& slider = Solid<SphereCollider>(w, "slider", Vec3(6.0f, 0.5f, 0.0f));
  slider.radius = 0.5f;
  slider.friction = 0.0f;
  bodies.push_back(slider.gameObject().AddComponent<Rigidbody>());
  bodies.back()->SetVelocity(Vec3(4.0f, 0.0f, 0.0f));

  for (int i = 0; i < 120; ++i) w.Step(STEP);
  Outcome out;
  for (Rigidbody* b : bodies) {
    out.positions.push_back(b->transform().position());
    out.rotations.push_back(b->transform().rotation());
  }
  out.zoneLog = zoneLog->log;
  out.floorLog = floorLog->log;
  return out;
}

TEST(ReusedRecords, CollidersAndBodiesJoiningOnRecordsLeftBehindActAsNew) {
  World fresh;
  const Outcome expected = Play(fresh);
  ASSERT_EQ(expected.zoneLog, (std::vector<std::string>{"enter:slider", "exit:slider"}));

  // Before the same play, colliders and bodies of other kinds and settings come and go, so the play's
  // ones join on their records: spinning, frozen, kinematic, weightless, triggers, and a body's
  // extra collider.
  World reused;
  std::vector<GameObject*> gone;
  for (int k = 0; k < 3; ++k) {
    SphereCollider& s = Solid<SphereCollider>(reused, "spinner", Vec3(2.0f * k, 4.0f, 3.0f));
    s.radius = 0.9f;
    s.bounciness = 1.0f;
    Rigidbody* rb = s.gameObject().AddComponent<Rigidbody>();
    rb->SetAngularVelocity(Vec3(9.0f));
    rb->SetVelocity(Vec3(0.0f, 5.0f, 0.0f));
    rb->SetUseGravity(false);
    rb->SetDrag(3.0f);
    gone.push_back(&s.gameObject());
    CapsuleCollider& c = Solid<CapsuleCollider>(reused, "walker", Vec3(2.0f * k, 0.0f, -3.0f));
    c.direction = 2;
    c.isTrigger = k == 1;
    c.gameObject().AddComponent<BoxCollider>()->size = Vec3(3.0f);
    Rigidbody* walker = c.gameObject().AddComponent<Rigidbody>();
    walker->SetConstraints(Rigidbody::FREEZE_POSITION_Y | Rigidbody::FREEZE_ROTATION);
    walker->SetIsKinematic(k == 2);
    gone.push_back(&c.gameObject());
    BoxCollider& wall = Solid<BoxCollider>(reused, "wall", Vec3(0.0f, 1.0f, 6.0f + k));
    wall.size = Vec3(9.0f, 2.0f, 0.3f);
    wall.friction = 1.0f;
    gone.push_back(&wall.gameObject());
  }
  for (int i = 0; i < 30; ++i) reused.Step(STEP);
  for (GameObject* g : gone) reused.Destroy(*g);
  reused.Step(STEP);
  ASSERT_EQ(reused.GetSystem<PhysicsWorld>().colliderCount(), 0);

  const Outcome got = Play(reused);
  EXPECT_EQ(got.positions, expected.positions);
  EXPECT_EQ(got.rotations, expected.rotations);
  EXPECT_EQ(got.zoneLog, expected.zoneLog);
  EXPECT_EQ(got.floorLog, expected.floorLog);
}

std::string Listed(const PhysicsWorld& physics) {
  std::string names;
  for (int i = 0; i < physics.colliderCount(); ++i) names += physics.colliderAt(i).gameObject().name() + " ";
  return names;
}

TEST(ReusedRecords, CollidersTakingPartStayInJoiningOrderAsOthersLeaveAndJoin) {
  World w;
  std::vector<BoxCollider*> c;
  for (int i = 0; i < 8; ++i)
    c.push_back(&Solid<BoxCollider>(w, ("c" + std::to_string(i)).c_str(), Vec3(3.0f * i, 0.0f, 0.0f)));
  PhysicsWorld& physics = w.GetSystem<PhysicsWorld>();
  w.Step(STEP);

  c[1]->SetEnabled(false);
  c[4]->SetEnabled(false);
  c[5]->SetEnabled(false);
  EXPECT_EQ(Listed(physics), "c0 c2 c3 c6 c7 ");
  c[4]->SetEnabled(true);  // joins again, at the end
  EXPECT_EQ(Listed(physics), "c0 c2 c3 c6 c7 c4 ");
  // Most leave without the list being read in between; one joins among them.
  c[0]->SetEnabled(false);
  c[2]->SetEnabled(false);
  c[7]->SetEnabled(false);
  c.push_back(&Solid<BoxCollider>(w, "c8", Vec3(30.0f, 0.0f, 0.0f)));
  c[3]->SetEnabled(false);
  c[6]->SetEnabled(false);
  EXPECT_EQ(physics.colliderCount(), 2);
  EXPECT_EQ(Listed(physics), "c4 c8 ");
  w.Destroy(c[4]->gameObject());
  w.Step(STEP);
  EXPECT_EQ(Listed(physics), "c8 ");

  // The ones that left are not found any more; those taking part are.
  Collider* hits[8];
  EXPECT_EQ(physics.OverlapSphere(Vec3(9.0f, 0.0f, 0.0f), 0.6f, hits, 8), 0) << "c3 left";
  ASSERT_EQ(physics.OverlapSphere(Vec3(30.0f, 0.0f, 0.0f), 0.6f, hits, 8), 1);
  EXPECT_EQ(hits[0]->gameObject().name(), "c8");
}

}  // namespace
}  // namespace cb
