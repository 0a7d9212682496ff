// Pick-ups: activation delay, the homing flight to the collector and the delivered copy; hammers.
#include <gtest/gtest.h>

#include "items/Hammer.h"
#include "items/ItemPref.h"
#include "items/ItemsFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/VisualRegistry.h"

namespace cb {
namespace {

using test::ItemsWorld;

constexpr float STEP = 0.25f;  // exact in binary, so flight clocks land on their marks

struct PickupWorld : ItemsWorld {
  ItemPref* pickup = nullptr;
  GameObject* collector = nullptr;

  PickupWorld() {
    GameObject& g = world.CreateObject("pickup");
    pickup = g.AddComponent<ItemPref>();
    pickup->item = templates[3];
    collector = &world.CreateObject("collector");
    collector->transform().SetPosition(Vec3(4.0f, 0.0f, 0.0f));
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Step(STEP);
  }
};

TEST(ItemPref, BecomesActiveAfterItsDelayThenHomesInAndDeliversACopy) {
  PickupWorld w;
  w.Step(7);  // 1.75 s
  EXPECT_FALSE(w.pickup->OnActive);
  w.Step();  // 2.0 s
  EXPECT_TRUE(w.pickup->OnActive);
  // Lying unclaimed it has nothing to do each frame; the claim below wakes it.
  w.Step(2);
  EXPECT_TRUE(w.pickup->idle());

  int delivered = 0;
  Vec3 deliveredAt(0.0f);
  w.pickup->OnPickedUp = true;
  w.pickup->PickedUp(&w.collector->transform(), [&](Items& copy) {
    ++delivered;
    deliveredAt = copy.transform().position();
    EXPECT_EQ(copy.ID, 3);
  });
  w.Step(2);
  // The collector walks on: the pick-up aims at where it is now, from where the flight began.
  w.collector->transform().SetPosition(Vec3(8.0f, 0.0f, 0.0f));
  w.Step(2);  // 1 s of a 2 s straight-line flight: halfway to the collector's current place
  EXPECT_NEAR(w.pickup->transform().position().x, 4.0f, 1e-5f);
  w.Step(3);  // 1.75 s
  EXPECT_EQ(delivered, 0);
  w.Step();  // 2 s: replaced by its delivered copy at the collector
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(deliveredAt, Vec3(8.0f, 0.0f, 0.0f));
  w.Step();
  EXPECT_EQ(w.world.FindObject("pickup"), nullptr);
  EXPECT_EQ(delivered, 1);
}

TEST(ItemPref, ClaimReportsOnceAndALostCollectorLeavesThePickupWhereItIs) {
  PickupWorld w;
  w.pickup->activeDuration = 0.0f;
  // Body and volume on the pick-up's own object are found without being named.
  GameObject& body = w.world.CreateObject("bodied");
  auto* sphere = body.AddComponent<SphereCollider>();
  auto* rigid = body.AddComponent<Rigidbody>();
  ItemPref* bodied = body.AddComponent<ItemPref>();
  bodied->PickedUp(&w.collector->transform(), nullptr);
  EXPECT_FALSE(sphere->enabled());
  EXPECT_TRUE(rigid->isKinematic());
  int claimed = 0;
  w.pickup->OnPickedUpEvent.Add([&] { ++claimed; });
  w.Step();
  ASSERT_TRUE(w.pickup->OnActive);

  int delivered = 0;
  w.pickup->PickedUp(&w.collector->transform(), [&](Items&) { ++delivered; });
  GameObject& other = w.world.CreateObject("other");
  w.pickup->PickedUp(&other.transform(), [&](Items&) { ++delivered; });  // only retargets
  EXPECT_EQ(claimed, 1);

  w.Step(2);
  const Vec3 stoppedAt = w.pickup->transform().position();
  w.world.Destroy(other);
  w.Step(20);
  ASSERT_NE(w.world.FindObject("pickup"), nullptr);
  EXPECT_EQ(w.pickup->transform().position(), stoppedAt);
  EXPECT_EQ(delivered, 0);
  EXPECT_EQ(claimed, 1);
}

TEST(ItemPref, SpeedLimitClampsAFastBodyAndLeavesASlowOne) {
  struct Case {
    float speed;
    float expected;
  };
  for (const Case c : {Case{3.0f, 0.2f}, Case{0.1f, 0.1f}}) {
    World world;
    GameObject& g = world.CreateObject("ball");
    g.AddComponent<SphereCollider>();
    Rigidbody* body = g.AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    ItemPref* p = g.AddComponent<ItemPref>();
    p->LimitVelocity = true;
    body->SetVelocity(Vec3(c.speed, 0.0f, 0.0f));
    world.Step(STEP);
    world.Step(STEP);
    EXPECT_NEAR(glm::length(body->velocity()), c.expected, 1e-4f) << "speed " << c.speed;
  }
}

struct HammerUser : IHammerUse {
  int broke = 0;
  void PickHammer() override {}
  void BrokeHammer() override { ++broke; }
};

TEST(Hammer, BreaksOnItsLastUseAndReviveRefillsIt) {
  struct Case {
    int health;
    int breaksOnSwing;  // 0: never within 30 swings
  };
  for (const Case c : {Case{10, 10}, Case{1, 1}, Case{0, 0}}) {
    World world;
    GameObject& g = world.CreateObject("hammer");
    Hammer* h = g.AddComponent<Hammer>();
    h->UsePointHealth = c.health;
    HammerUser user;
    int brokeOn = 0;
    for (int swing = 1; swing <= 30 && brokeOn == 0; ++swing) {
      h->use(user);
      if (user.broke) brokeOn = swing;
    }
    EXPECT_EQ(brokeOn, c.breaksOnSwing) << "health " << c.health;
    EXPECT_EQ(g.activeSelf(), c.breaksOnSwing == 0) << "health " << c.health;
  }

  World world;
  Hammer* h = world.CreateObject("hammer").AddComponent<Hammer>();
  HammerUser user;
  for (int i = 0; i < 5; ++i) h->use(user);
  EXPECT_EQ(h->currentHealthPoint, 5);
  h->Revive();
  EXPECT_EQ(h->currentHealthPoint, 10);
}

// A pick-up destroyed on delivery is parked and made into the next one: that one stands where it is
// made, with a volume and a body of its own in physics and its model drawn once, as the template has
// them (the old one's claim disabled its volume and made its body kinematic), and is collected anew.
TEST(ItemPref, APickupMadeFromADeliveredOneJoinsPhysicsAndTheDrawingAsANewOne) {
  ItemsWorld w;
  GameObject& t = w.world.CreateObject("pickup", nullptr, &w.world.templateStore());
  auto* box = t.AddComponent<BoxCollider>();
  box->isTrigger = true;
  t.AddComponent<Rigidbody>()->SetUseGravity(false);
  ItemPref* tmpl = t.AddComponent<ItemPref>();
  tmpl->item = w.templates[3];
  tmpl->activeDuration = 0.0f;
  GameObject& model = w.world.CreateObject("model", &t.transform());
  model.AddComponent<MeshRenderer>();
  Transform& collector = w.world.CreateObject("collector").transform();
  collector.SetPosition(Vec3(0.0f, 0.0f, 20.0f));
  auto& physics = w.world.GetSystem<PhysicsWorld>();
  auto& visuals = w.world.GetSystem<VisualRegistry>();
  const int collidersBefore = physics.colliderCount();
  const std::size_t renderersBefore = visuals.meshRenderers().size();
  const auto step = [&](int n) {
    for (int i = 0; i < n; ++i) w.world.Step(STEP);
  };
  const auto found = [&](const Vec3& at) {
    Collider* hits[8] = {};
    return physics.OverlapSphere(at, 0.3f, hits, 8);
  };

  ItemPref* first = &w.world.Instantiate(*tmpl, Vec3(5.0f, 0.0f, 0.0f), math::Identity());
  int delivered = 0;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ItemPref& pickup = round == 0 ? *first : w.world.Instantiate(*tmpl, Vec3(-5.0f, 0.0f, 0.0f), math::Identity());
    EXPECT_EQ(&pickup, first);  // the second is the parked first one
    const Vec3 at = round == 0 ? Vec3(5.0f, 0.0f, 0.0f) : Vec3(-5.0f, 0.0f, 0.0f);
    step(1);
    EXPECT_EQ(physics.colliderCount(), collidersBefore + 1);
    EXPECT_EQ(visuals.meshRenderers().size(), renderersBefore + 1);
    EXPECT_EQ(found(at), 1);
    EXPECT_EQ(found(-at), 0);
    EXPECT_TRUE(pickup.GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(pickup.GetComponent<Rigidbody>()->isKinematic());
    ASSERT_TRUE(pickup.OnActive);
    EXPECT_FALSE(pickup.OnPickedUp);

    pickup.OnPickedUp = true;
    pickup.PickedUp(&collector, [&](Items& copy) {
      ++delivered;
      copy.DoDestroy();
    });
    step(12);  // 3 s: delivered and gone
    EXPECT_EQ(delivered, round + 1);
    EXPECT_EQ(physics.colliderCount(), collidersBefore);
    EXPECT_EQ(visuals.meshRenderers().size(), renderersBefore);
  }
}

}  // namespace
}  // namespace cb
