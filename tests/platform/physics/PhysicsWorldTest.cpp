// Bodies, colliders, triggers, contacts and overlap queries on a headless world at 50 steps a second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

constexpr float STEP = 0.02f;  // one physics step per frame

// Writes each trigger and contact callback it gets as "enter:<other tag>" and so on.
class Listener : public Component {
  CB_COMPONENT(Listener, Component)
 public:
  std::vector<std::string> log;
  float lastContactSpeed = 0.0f;
  void OnTriggerEnter(Collider& other) override { log.push_back("enter:" + other.gameObject().tag()); }
  void OnTriggerExit(Collider& other) override { log.push_back("exit:" + other.gameObject().tag()); }
  void OnCollisionEnter(const Collision& c) override {
    log.push_back("contact:" + c.gameObject->tag());
    lastContactSpeed = c.relativeSpeed();
  }
};
CB_DEFINE_COMPONENT(Listener)
void Listener::Reflect(TypeBuilder<Listener>&) {}

GameObject& Box(World& w, const char* name, Vec3 pos, Vec3 size, bool trigger = false) {
  GameObject& g = w.CreateObject(name);
  g.transform().SetPosition(pos);
  auto* c = g.AddComponent<BoxCollider>();
  c->size = size;
  c->isTrigger = trigger;
  return g;
}

// A walker as the game makes them: a capsule held in the ground plane, turned only by code.
Rigidbody& Walker(World& w, const char* name, Vec3 pos) {
  GameObject& g = w.CreateObject(name);
  g.transform().SetPosition(pos);
  auto* capsule = g.AddComponent<CapsuleCollider>();
  capsule->radius = 0.4f;
  capsule->height = 1.8f;
  capsule->center = Vec3(0.0f, 0.9f, 0.0f);
  capsule->friction = 0.0f;
  auto* rb = g.AddComponent<Rigidbody>();
  rb->SetConstraints(Rigidbody::FREEZE_POSITION_Y | Rigidbody::FREEZE_ROTATION);
  return *rb;
}

void Drive(World& w, Rigidbody& rb, Vec3 v, int frames) {
  for (int i = 0; i < frames; ++i) {
    rb.SetVelocity(v);
    w.Step(STEP);
  }
}

TEST(Physics, CapsuleIsStoppedByAWallSlidesAlongItAndPassesOnceItsColliderIsOff) {
  World w;
  GameObject& wall = Box(w, "wall", Vec3(0.0f, 1.0f, 3.0f), Vec3(10.0f, 2.0f, 0.5f));
  wall.GetComponent<Collider>()->friction = 0.0f;  // as the prison's walls are authored: no grip
  Box(w, "floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));  // touching, default grip
  Rigidbody& rb = Walker(w, "walker", Vec3(0.0f));
  Transform& t = rb.transform();

  // Diagonally into the wall: held at its face (z = 2.75 - radius), still moving along x.
  Drive(w, rb, Vec3(1.0f, 0.0f, 3.0f), 100);
  EXPECT_NEAR(t.position().z, 2.75f - 0.4f, 0.05f);
  EXPECT_NEAR(t.position().x, 2.0f, 0.25f) << "slides along the wall at its own x speed";
  EXPECT_FLOAT_EQ(t.position().y, 0.0f) << "frozen height";

  wall.GetComponent<BoxCollider>()->SetEnabled(false);
  Drive(w, rb, Vec3(0.0f, 0.0f, 3.0f), 50);
  EXPECT_GT(t.position().z, 4.0f) << "passes where the wall was";
}

TEST(Physics, TriggerZoneReportsOneEnterAndOneExitPerWalkThroughWithTheWalkersTag) {
  World w;
  GameObject& zone = Box(w, "zone", Vec3(0.0f, 1.0f, 5.0f), Vec3(2.0f, 2.0f, 2.0f), true);
  auto* zoneLog = zone.AddComponent<Listener>();
  Rigidbody& player = Walker(w, "player", Vec3(-0.5f, 0.0f, 0.0f));
  player.gameObject().SetTag("Player");
  auto* playerLog = player.gameObject().AddComponent<Listener>();
  Rigidbody& other = Walker(w, "inmate", Vec3(0.5f, 0.0f, 0.0f));  // "Untagged"

  // Both walk through the zone over many steps, overlapping it for about half of them.
  for (int i = 0; i < 150; ++i) {
    player.SetVelocity(Vec3(0.0f, 0.0f, 4.0f));
    other.SetVelocity(Vec3(0.0f, 0.0f, 4.0f));
    w.Step(STEP);
  }
  ASSERT_GT(player.transform().position().z, 8.0f);
  std::vector<std::string> zoneSaw = zoneLog->log;
  std::sort(zoneSaw.begin(), zoneSaw.end());
  EXPECT_EQ(zoneSaw, (std::vector<std::string>{"enter:Player", "enter:Untagged", "exit:Player", "exit:Untagged"}));
  EXPECT_EQ(playerLog->log, (std::vector<std::string>{"enter:Untagged", "exit:Untagged"})) << "the zone is untagged";
}

TEST(Physics, OverlapEndsWhenEitherSideStopsTakingPart) {
  struct Case {
    const char* what;
    void (*end)(World&, GameObject& zone, GameObject& body);
    bool zoneHearsExit;
  };
  const Case cases[] = {
      {"body's collider disabled", [](World&, GameObject&, GameObject& b) { b.GetComponent<Collider>()->SetEnabled(false); }, true},
      {"body deactivated", [](World&, GameObject&, GameObject& b) { b.SetActive(false); }, true},
      {"body destroyed", [](World& w, GameObject&, GameObject& b) { w.Destroy(b); }, true},
      // A switched-off zone's own components are no longer running, so only the body hears it.
      {"zone deactivated", [](World&, GameObject& z, GameObject&) { z.SetActive(false); }, false},
  };
  for (const Case& c : cases) {
    World w;
    GameObject& zone = Box(w, "zone", Vec3(0.0f, 1.0f, 0.0f), Vec3(4.0f, 2.0f, 4.0f), true);
    auto* zoneLog = zone.AddComponent<Listener>();
    Rigidbody& body = Walker(w, "body", Vec3(0.0f));
    body.gameObject().SetTag("Player");
    auto* bodyLog = body.gameObject().AddComponent<Listener>();
    w.Step(STEP);
    ASSERT_EQ(zoneLog->log, (std::vector<std::string>{"enter:Player"})) << c.what;
    c.end(w, zone, body.gameObject());
    for (int i = 0; i < 3; ++i) w.Step(STEP);
    EXPECT_EQ(zoneLog->log.size(), c.zoneHearsExit ? 2u : 1u) << c.what;
    if (c.zoneHearsExit) {
      EXPECT_EQ(zoneLog->log.back(), "exit:Player") << c.what;
    } else {
      EXPECT_EQ(bodyLog->log, (std::vector<std::string>{"enter:Untagged", "exit:Untagged"})) << c.what;
    }
  }
}

// Takes another collider out of physics when its own object hears an exit.
class TakesOtherOut : public Component {
  CB_COMPONENT(TakesOtherOut, Component)
 public:
  Collider* other = nullptr;
  void OnTriggerExit(Collider&) override {
    if (other) other->SetEnabled(false);
    other = nullptr;
  }
};
CB_DEFINE_COMPONENT(TakesOtherOut)
void TakesOtherOut::Reflect(TypeBuilder<TakesOtherOut>&) {}

TEST(Physics, AnExitCallbackTakingAnotherColliderOutDeliversThatExitToo) {
  World w;
  GameObject& zone = Box(w, "zone", Vec3(0.0f, 1.0f, 0.0f), Vec3(6.0f, 2.0f, 6.0f), true);
  auto* zoneLog = zone.AddComponent<Listener>();
  Rigidbody& first = Walker(w, "first", Vec3(-1.0f, 0.0f, 0.0f));
  first.gameObject().SetTag("Player");
  Rigidbody& second = Walker(w, "second", Vec3(1.0f, 0.0f, 0.0f));
  auto* secondLog = second.gameObject().AddComponent<Listener>();
  first.gameObject().AddComponent<TakesOtherOut>()->other = second.GetComponent<Collider>();
  w.Step(STEP);
  ASSERT_EQ(zoneLog->log.size(), 2u);

  first.GetComponent<Collider>()->SetEnabled(false);
  EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"enter:Player", "enter:Untagged", "exit:Player", "exit:Untagged"}));
  EXPECT_EQ(secondLog->log, (std::vector<std::string>{"enter:Untagged", "exit:Untagged"}));
  for (int i = 0; i < 3; ++i) w.Step(STEP);
  EXPECT_EQ(zoneLog->log.size(), 4u) << "nothing heard twice";
}

TEST(Physics, TriggerCarriedByAMovingObjectFollowsIt) {
  World w;
  GameObject& carrier = w.CreateObject("carrier");
  GameObject& zone = Box(w, "zone", Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f, 2.0f, 1.0f), true);
  zone.transform().SetParent(&carrier.transform());
  auto* log = zone.AddComponent<Listener>();
  Rigidbody& body = Walker(w, "body", Vec3(0.0f, 0.0f, 6.0f));
  for (int i = 0; i < 5; ++i) w.Step(STEP);
  EXPECT_TRUE(log->log.empty());
  carrier.transform().SetPosition(Vec3(0.0f, 0.0f, 6.0f));  // moved by code, no body of its own
  w.Step(STEP);
  EXPECT_EQ(log->log, (std::vector<std::string>{"enter:Untagged"}));
  (void)body;
}

// A pick-up is a kinematic body whose only collider is a trigger: switching its body off or the
// object off and on, and destroying it, must leave the world sound.
TEST(Physics, BodyWithOnlyATriggerColliderComesAndGoesSafely) {
  World w;
  GameObject& pickup = Box(w, "pickup", Vec3(0.0f, 0.5f, 0.0f), Vec3(0.5f), true);
  auto* rb = pickup.AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  auto* log = pickup.AddComponent<Listener>();
  Rigidbody& walker = Walker(w, "walker", Vec3(0.0f, 0.0f, 0.0f));
  w.Step(STEP);
  EXPECT_EQ(log->log, (std::vector<std::string>{"enter:Untagged"}));
  rb->SetEnabled(false);
  w.Step(STEP);
  rb->SetEnabled(true);
  pickup.SetActive(false);
  w.Step(STEP);
  pickup.SetActive(true);
  w.Step(STEP);
  EXPECT_EQ(log->log.back(), "enter:Untagged");
  w.Destroy(pickup);
  w.Step(STEP);
  (void)walker;
}

// Code may add a second Rigidbody to an object; it is refused with an error, the first one keeps
// moving the object, and the world comes down whole.
TEST(Physics, ASecondRigidbodyOnOneObjectIsIgnoredAndTheWorldTearsDownSafely) {
  LogCapture log;
  {
    World w;
    Rigidbody& first = Walker(w, "walker", Vec3(0.0f));
    auto* second = first.gameObject().AddComponent<Rigidbody>();
    second->SetMass(5.0f);
    Drive(w, first, Vec3(1.0f, 0.0f, 0.0f), 25);
    EXPECT_NEAR(first.transform().position().x, 0.5f, 0.05f);
    second->SetEnabled(false);
    second->SetEnabled(true);
    w.Step(STEP);
  }
  EXPECT_TRUE(log.Contains("'walker' has a second Rigidbody; only the first one moves it"));
}

// Colliders joining an object one by one end up as one body and its extra shapes, the same as when
// they all were there from the start: the first solid one is the body's shape wherever it joined.
TEST(Physics, CollidersJoiningABodyKeepItsShapeTheFirstSolidOne) {
  World w;
  GameObject& g = w.CreateObject("crate");
  auto* rb = g.AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  auto* trigger = g.AddComponent<SphereCollider>();
  trigger->isTrigger = true;
  auto* solid = g.AddComponent<BoxCollider>();
  std::vector<BoxCollider*> extras;
  for (int i = 0; i < 50; ++i) {
    extras.push_back(g.AddComponent<BoxCollider>());
    extras.back()->center = Vec3(0.0f, 1.0f + static_cast<float>(i), 0.0f);
  }
  EXPECT_EQ(w.GetSystem<PhysicsWorld>().colliderCount(), 52);
  GameObject& probe = Box(w, "probe", Vec3(0.0f, 10.0f, 0.0f), Vec3(0.2f), true);
  auto* seen = probe.AddComponent<Listener>();
  w.Step(STEP);
  EXPECT_EQ(seen->log, std::vector<std::string>{"enter:Untagged"});  // an extra shape, high up
  solid->SetEnabled(false);  // the body takes the next solid one; the trigger is never its shape
  rb->SetVelocity(Vec3(0.0f, 0.0f, 50.0f));
  for (int i = 0; i < 10; ++i) w.Step(STEP);
  EXPECT_GT(g.transform().position().z, 5.0f);
  EXPECT_EQ(seen->log, (std::vector<std::string>{"enter:Untagged", "exit:Untagged"}));
}

TEST(Physics, OverlapSphereFiltersByLayerIncludesTriggersSkipsDisabledAndCapsAtTheBuffer) {
  World w;
  PhysicsWorld& physics = w.GetSystem<PhysicsWorld>();
  auto place = [&](const char* name, float x, int layer, bool trigger) -> GameObject& {
    GameObject& g = Box(w, name, Vec3(x, 0.0f, 0.0f), Vec3(0.5f), trigger);
    g.SetLayer(layer);
    return g;
  };
  place("wallA", 0.0f, 8, false);
  place("zone", 0.5f, 8, true);
  place("wallOff", -0.5f, 8, false).GetComponent<Collider>()->SetEnabled(false);
  place("pickup", 1.0f, 9, false);
  place("far", 9.0f, 8, false);
  place("inactive", 0.2f, 8, false).SetActive(false);
  w.Step(STEP);

  auto names = [](Collider** buf, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(buf[i]->gameObject().name());
    std::sort(out.begin(), out.end());
    return out;
  };
  Collider* buffer[4] = {};
  EXPECT_EQ(names(buffer, physics.OverlapSphere(Vec3(0.0f), 2.0f, buffer, 4, LayerMask{1u << 8})),
            (std::vector<std::string>{"wallA", "zone"}));
  EXPECT_EQ(names(buffer, physics.OverlapSphere(Vec3(0.0f), 2.0f, buffer, 4, LayerMask{1u << 9})),
            (std::vector<std::string>{"pickup"}));
  EXPECT_EQ(physics.OverlapSphere(Vec3(0.0f), 2.0f, buffer, 4, LayerMask{1u << 10}), 0);

  // Three touch; a buffer of two is filled and nothing past it is written.
  Collider* sentinel = reinterpret_cast<Collider*>(0x1);
  Collider* small[3] = {nullptr, nullptr, sentinel};
  EXPECT_EQ(physics.OverlapSphere(Vec3(0.0f), 2.0f, small, 2, LayerMask::Everything()), 2);
  EXPECT_NE(small[0], nullptr);
  EXPECT_NE(small[1], nullptr);
  EXPECT_EQ(small[2], sentinel);
  // Only the volume counts, not its bounding box: a sphere just off a box corner misses it.
  EXPECT_EQ(physics.OverlapSphere(Vec3(9.45f, 0.45f, 0.45f), 0.2f, buffer, 4, LayerMask::Everything()), 0);
}

TEST(Physics, BallLaunchedWithAVelocityLandsWhereTheBallisticFormulaSays) {
  // 45 degrees toward a point 4 units away and 1 higher: v = 5.115 each way (the yard's launch).
  World w;
  PhysicsWorld& physics = w.GetSystem<PhysicsWorld>();
  GameObject& ball = w.CreateObject("ball");
  ball.AddComponent<SphereCollider>()->radius = 0.1f;
  auto* rb = ball.AddComponent<Rigidbody>();
  const float g = -physics.gravity().y;
  ASSERT_FLOAT_EQ(g, 9.81f);
  const float d = 4.0f, h = 1.0f;
  const float v = std::sqrt(d * (d * -g) / (2.0f * (h - d)));
  rb->SetVelocity(Vec3(0.0f, v, v));
  // Step until the ball comes down through the aim height; interpolate the crossing.
  Vec3 prev = ball.transform().position();
  for (int i = 0; i < 200; ++i) {
    w.Step(STEP);
    const Vec3 now = ball.transform().position();
    if (now.y < h && prev.y >= h && now.z > 1.0f) {
      const float f = (prev.y - h) / (prev.y - now.y);
      const float z = prev.z + (now.z - prev.z) * f;
      // Fixed 0.02 s steps fall g * step * t / 2 below the exact arc, so the ball comes down about
      // 4 % short here; the yard's 0.5 goal radius absorbs that.
      EXPECT_NEAR(z, d, 0.2f);
      EXPECT_NEAR(now.x, 0.0f, 1e-4f);
      return;
    }
    prev = now;
  }
  FAIL() << "the ball never came down through the aim height";
}

TEST(Physics, ForceModesAndRunTimeKinematicSwitch) {
  World w;
  w.GetSystem<PhysicsWorld>().SetGravity(Vec3(0.0f));
  GameObject& g = w.CreateObject("pickup");
  g.AddComponent<SphereCollider>();
  auto* rb = g.AddComponent<Rigidbody>();
  rb->SetMass(2.0f);

  // The default mode spreads the force over one step: 50 N on 2 kg for 0.02 s is 0.5 m/s.
  rb->AddForce(Vec3(0.0f, 50.0f, 0.0f));
  w.Step(STEP);
  EXPECT_NEAR(rb->velocity().y, 0.5f, 1e-4f);
  w.Step(STEP);
  EXPECT_NEAR(rb->velocity().y, 0.5f, 1e-4f) << "the force lasted one step only";
  rb->AddForce(Vec3(0.0f, 2.0f, 0.0f), ForceMode::Impulse);
  EXPECT_NEAR(rb->velocity().y, 1.5f, 1e-4f);
  rb->AddForce(Vec3(1.0f, 0.0f, 0.0f), ForceMode::VelocityChange);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);

  // Kinematic: still, ignores velocity, follows its transform; dynamic again: falls under gravity.
  rb->SetIsKinematic(true);
  rb->SetVelocity(Vec3(5.0f));
  w.Step(STEP);
  EXPECT_EQ(rb->velocity(), Vec3(0.0f));
  g.transform().SetPosition(Vec3(3.0f, 3.0f, 3.0f));
  w.Step(STEP);
  EXPECT_EQ(g.transform().position(), Vec3(3.0f));
  w.GetSystem<PhysicsWorld>().SetGravity(Vec3(0.0f, -9.81f, 0.0f));
  rb->SetIsKinematic(false);
  for (int i = 0; i < 10; ++i) w.Step(STEP);
  EXPECT_LT(g.transform().position().y, 2.9f);
  EXPECT_NEAR(g.transform().position().x, 3.0f, 1e-4f);
}

TEST(Physics, DynamicBodyMovedByCodeJumpsThereAndKeepsFalling) {
  World w;
  GameObject& g = w.CreateObject("crate");
  g.AddComponent<BoxCollider>();
  auto* rb = g.AddComponent<Rigidbody>();
  for (int i = 0; i < 10; ++i) w.Step(STEP);
  const float vy = rb->velocity().y;
  g.transform().SetPosition(Vec3(10.0f, 20.0f, 0.0f));
  w.Step(STEP);
  EXPECT_NEAR(g.transform().position().x, 10.0f, 1e-4f);
  EXPECT_LT(g.transform().position().y, 20.0f);
  EXPECT_GT(g.transform().position().y, 19.0f);
  EXPECT_LT(rb->velocity().y, vy);
}

TEST(Physics, ContactReportsTheOtherObjectAndRelativeSpeedOncePerTouch) {
  struct Case {
    const char* what;
    bool box;
  };
  for (const Case& c : {Case{"ball", false}, Case{"crate resting on four corners", true}}) {
    World w;
    GameObject& floor = Box(w, "floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(10.0f, 1.0f, 10.0f));
    floor.SetTag("Floor");
    auto* floorLog = floor.AddComponent<Listener>();
    GameObject& body = w.CreateObject("body");
    body.SetTag("Ball");
    body.transform().SetPosition(Vec3(0.0f, 2.0f, 0.0f));
    if (c.box) body.AddComponent<BoxCollider>()->size = Vec3(0.5f);
    else body.AddComponent<SphereCollider>()->radius = 0.25f;
    body.AddComponent<Rigidbody>();
    auto* bodyLog = body.AddComponent<Listener>();
    for (int i = 0; i < 300; ++i) w.Step(STEP);  // lands, settles, sleeps
    EXPECT_EQ(bodyLog->log, (std::vector<std::string>{"contact:Floor"})) << c.what;
    EXPECT_EQ(floorLog->log, (std::vector<std::string>{"contact:Ball"})) << c.what;
    // Fell 1.75 m: about 5.9 m/s at impact.
    EXPECT_NEAR(bodyLog->lastContactSpeed, std::sqrt(2.0f * 9.81f * 1.75f), 0.3f) << c.what;
    EXPECT_NEAR(body.transform().position().y, 0.25f, 0.03f) << c.what << " rests on the floor";
  }
}

TEST(Physics, BouncinessIsTheMeanOfBothColliders) {
  auto peakAfterBounce = [](float ballBounce, float floorBounce) {
    World w;
    Box(w, "floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(10.0f, 1.0f, 10.0f)).GetComponent<Collider>()->bounciness = floorBounce;
    GameObject& ball = w.CreateObject("ball");
    ball.transform().SetPosition(Vec3(0.0f, 1.25f, 0.0f));
    auto* s = ball.AddComponent<SphereCollider>();
    s->radius = 0.25f;
    s->bounciness = ballBounce;
    ball.AddComponent<Rigidbody>();
    float peak = 0.0f;
    bool bounced = false;
    for (int i = 0; i < 150; ++i) {
      w.Step(STEP);
      const float y = ball.transform().position().y;
      if (y < 0.3f) bounced = true;
      if (bounced) peak = std::max(peak, y);
    }
    return peak - 0.25f;
  };
  EXPECT_LT(peakAfterBounce(0.0f, 0.0f), 0.05f);
  // Restitution 0.5 keeps a quarter of the 1 m drop.
  EXPECT_NEAR(peakAfterBounce(1.0f, 0.0f), 0.25f, 0.08f);
}

TEST(Physics, FrictionIsTheMeanOfBothColliders) {
  // A crate pushed to 4 m/s along the floor slides v²/(2μg): 2.04 m for μ = 0.4. Bullet's own rule, the
  // product, would let the first pair slide for ever and the second 2.5 times as far.
  struct Case {
    const char* what;
    float crate, floor;
  };
  const Case cases[] = {{"no grip on the crate, 0.8 on the floor", 0.0f, 0.8f}, {"0.4 on both", 0.4f, 0.4f}};
  for (const Case& c : cases) {
    World w;
    Box(w, "floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f)).GetComponent<Collider>()->friction = c.floor;
    GameObject& crate = Box(w, "crate", Vec3(0.0f, 0.25f, 0.0f), Vec3(0.5f));
    crate.GetComponent<Collider>()->friction = c.crate;
    auto* rb = crate.AddComponent<Rigidbody>();
    rb->SetConstraints(Rigidbody::FREEZE_ROTATION);
    for (int i = 0; i < 10; ++i) w.Step(STEP);  // settles on the floor
    const float x0 = crate.transform().position().x;
    rb->SetVelocity(Vec3(4.0f, 0.0f, 0.0f));
    for (int i = 0; i < 150; ++i) w.Step(STEP);
    EXPECT_NEAR(crate.transform().position().x - x0, 16.0f / (2.0f * 0.4f * 9.81f), 0.25f) << c.what;
  }
}

TEST(Physics, DragIsARatePerSecond) {
  // Speed falls as e^(-drag t), at any step rate: drag 1 leaves 1/e of the speed after a second.
  World w;
  w.GetSystem<PhysicsWorld>().SetGravity(Vec3(0.0f));
  GameObject& g = w.CreateObject("ball");
  g.AddComponent<SphereCollider>();
  auto* rb = g.AddComponent<Rigidbody>();
  rb->SetDrag(1.0f);
  rb->SetVelocity(Vec3(10.0f, 0.0f, 0.0f));
  for (int i = 0; i < 50; ++i) w.Step(STEP);
  EXPECT_NEAR(rb->velocity().x, 10.0f * std::exp(-1.0f), 0.05f);
  for (int i = 0; i < 50; ++i) w.Step(STEP);
  EXPECT_NEAR(rb->velocity().x, 10.0f * std::exp(-2.0f), 0.05f);
}

TEST(Physics, WalkerOnTheFloorTouchesItOnceNotEveryFewSteps) {
  // The capsule's foot hovers around the floor's top as it walks; the touch must hold all the way.
  World w;
  GameObject& floor = Box(w, "floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f));
  auto* floorLog = floor.AddComponent<Listener>();
  Rigidbody& rb = Walker(w, "walker", Vec3(0.0f));
  Drive(w, rb, Vec3(1.0f, 0.0f, 3.0f), 300);
  EXPECT_EQ(floorLog->log, (std::vector<std::string>{"contact:Untagged"}));
}

// Pairs are told apart by both sides: one walker in two zones at once, standing on a floor and
// walking along a wall, hears each of them, and each zone hears it come and go.
TEST(Physics, ABodyTouchingSeveralCollidersAtOnceHearsEachOfThem) {
  World w;
  GameObject& floor = Box(w, "floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f));
  floor.SetTag("Floor");
  GameObject& wall = Box(w, "wall", Vec3(-0.9f, 1.0f, 0.0f), Vec3(1.0f, 2.0f, 40.0f));
  wall.SetTag("Wall");
  Listener* zones[2];
  for (int i = 0; i < 2; ++i) {
    GameObject& zone = Box(w, i ? "zoneB" : "zoneA", Vec3(0.0f, 1.0f, i ? 0.5f : -0.5f), Vec3(3.0f, 2.0f, 3.0f), true);
    zone.SetTag(i ? "ZoneB" : "ZoneA");
    zones[i] = zone.AddComponent<Listener>();
  }
  Rigidbody& rb = Walker(w, "walker", Vec3(0.0f));
  rb.gameObject().SetTag("Player");
  auto* walkerLog = rb.gameObject().AddComponent<Listener>();
  Drive(w, rb, Vec3(-1.0f, 0.0f, 0.0f), 10);  // into the wall's side, inside both zones
  std::vector<std::string> heard = walkerLog->log;
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"contact:Floor", "contact:Wall", "enter:ZoneA", "enter:ZoneB"}));
  Drive(w, rb, Vec3(0.0f, 0.0f, 6.0f), 100);  // along the wall and out of both zones
  for (Listener* zone : zones) EXPECT_EQ(zone->log, (std::vector<std::string>{"enter:Player", "exit:Player"}));
}

TEST(Physics, TriggersHearBodiesNotStaticColliders) {
  World w;
  GameObject& zone = Box(w, "zone", Vec3(0.0f, 1.0f, 0.0f), Vec3(4.0f, 2.0f, 4.0f), true);
  auto* zoneLog = zone.AddComponent<Listener>();
  GameObject& desk = Box(w, "desk", Vec3(1.0f, 0.5f, 1.0f), Vec3(1.0f));  // static, inside the zone
  desk.SetTag("Desk");
  auto* deskLog = desk.AddComponent<Listener>();
  Walker(w, "walker", Vec3(0.0f)).gameObject().SetTag("Player");
  for (int i = 0; i < 5; ++i) w.Step(STEP);
  EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"enter:Player"}));
  EXPECT_TRUE(deskLog->log.empty());
}

TEST(Physics, IgnoredLayerPairsPassThroughEachOther) {
  for (bool ignore : {false, true}) {
    World w;
    w.GetSystem<PhysicsWorld>().IgnoreLayerCollision(8, 9, ignore);
    GameObject& floor = Box(w, "floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(10.0f, 1.0f, 10.0f));
    floor.SetLayer(9);
    GameObject& crate = w.CreateObject("crate");
    crate.SetLayer(8);
    crate.transform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i) w.Step(STEP);
    if (ignore) {
      EXPECT_LT(crate.transform().position().y, -1.0f);
    } else {
      EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    }
  }
}

TEST(Physics, RaycastFindsTheNearestColliderOnTheMask) {
  World w;
  PhysicsWorld& physics = w.GetSystem<PhysicsWorld>();
  Box(w, "zone", Vec3(0.0f, 0.0f, 2.0f), Vec3(1.0f), true);
  Box(w, "near", Vec3(0.0f, 0.0f, 4.0f), Vec3(1.0f)).SetLayer(3);
  Box(w, "far", Vec3(0.0f, 0.0f, 8.0f), Vec3(1.0f));
  w.Step(STEP);
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 20.0f, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "near");
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  ASSERT_TRUE(physics.Raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 20.0f, hit, LayerMask{1u << 0}));
  EXPECT_EQ(hit.collider->gameObject().name(), "far");
  ASSERT_TRUE(physics.Raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 20.0f, hit, LayerMask::Everything(), true));
  EXPECT_EQ(hit.collider->gameObject().name(), "zone");
  EXPECT_FALSE(physics.Raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 3.0f, hit));
}

TEST(Physics, ConstraintsListedInTheSceneFreezeTheirAxes) {
  // As the scene loader does: fields are written before the object wakes.
  World w;
  w.BeginConstruction();
  GameObject& g = w.CreateObject("player");
  g.AddComponent<CapsuleCollider>();
  auto* rb = g.AddComponent<Rigidbody>();
  const FieldInfo* field = Rigidbody::StaticType().FindField("constraints");
  ASSERT_NE(field, nullptr);
  *static_cast<std::vector<RigidbodyConstraint>*>(field->address(rb)) = {RigidbodyConstraint::FreezePositionY,
                                                                          RigidbodyConstraint::FreezeRotation};
  w.EndConstruction();
  EXPECT_EQ(rb->constraints(), Rigidbody::FREEZE_POSITION_Y | Rigidbody::FREEZE_ROTATION);
  rb->SetVelocity(Vec3(1.0f, 5.0f, 0.0f));
  rb->SetAngularVelocity(Vec3(3.0f));
  for (int i = 0; i < 25; ++i) w.Step(STEP);
  EXPECT_FLOAT_EQ(g.transform().position().y, 0.0f) << "no gravity, no climb";
  EXPECT_NEAR(g.transform().position().x, 0.5f, 1e-3f);
  EXPECT_EQ(g.transform().rotation(), math::Identity());
}

TEST(Physics, SameSeedAndFrameTimeGiveTheSameRun) {
  auto run = [] {
    World w;
    Box(w, "floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(20.0f, 1.0f, 20.0f));
    std::vector<GameObject*> crates;
    for (int i = 0; i < 20; ++i) {
      GameObject& g = w.CreateObject("crate");
      g.transform().SetPosition(Vec3(w.random().Range(-2.0f, 2.0f), 1.0f + i * 0.6f, w.random().Range(-2.0f, 2.0f)));
      g.AddComponent<BoxCollider>()->size = Vec3(0.5f);
      g.AddComponent<Rigidbody>();
      crates.push_back(&g);
    }
    for (int i = 0; i < 120; ++i) w.Step(1.0f / 60.0f);
    std::vector<Vec3> out;
    for (GameObject* g : crates) out.push_back(g->transform().position());
    return out;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace cb
