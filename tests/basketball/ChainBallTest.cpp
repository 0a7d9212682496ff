// The yard's chain ball: it swings on its chain as a pendulum, fast at the bottom and still at the ends,
// a body in its way is knocked aside while the ball keeps its swing, and a prisoner it hits falls over
// unless it only rests against him or he is busy.
#include <gtest/gtest.h>

#include "basketball/ChainBall.h"
#include "basketball/ChainSwing.h"
#include "characters/PrisonsP.h"
#include "items/ItemPref.h"
#include "platform/physics/CapsuleCollider.h"
#include "basketball/YardFixture.h"

namespace cb {
namespace {

using test::YardWorld;

struct ChainYard : YardWorld {
  ChainSwing* swing = nullptr;
  Rigidbody* body = nullptr;

  ChainYard() {
    world.BeginConstruction();
    GameObject& post = world.CreateObject("post");
    post.transform().SetPosition(Vec3(0.0f, 4.0f, 10.0f));
    GameObject& ball = world.CreateObject("chain ball");
    ball.transform().SetPosition(Vec3(0.0f, 1.0f, 10.0f));  // hanging 3 units below
    body = ball.AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(40.0f);
    body->SetConstraints(Rigidbody::FREEZE_ROTATION);
    ball.AddComponent<SphereCollider>()->radius = 0.35f;
    swing = ball.AddComponent<ChainSwing>();
    swing->anchor = &post.transform();
    swing->swingAngle = 40.0f;
    swing->swingPeriod = 3.0f;
    ball.AddComponent<ChainBall>();
    world.EndConstruction();
  }
  Vec3 Ball() const { return body->transform().position(); }
};

TEST(ChainSwing, SwingsOnItsChainFastAtTheBottomAndStillAtTheEnds) {
  ChainYard y;
  ASSERT_NEAR(y.swing->chainLength(), 3.0f, 1e-4f);
  const Vec3 anchor(0.0f, 4.0f, 10.0f);
  float fastest = 0.0f, highest = -1e9f, farthest = 0.0f;
  for (int f = 0; f < 180; ++f) {  // one whole swing there and back
    y.Frames(1);
    EXPECT_NEAR(glm::distance(y.Ball(), anchor), 3.0f, 0.02f) << f;
    EXPECT_NEAR(y.Ball().x, 0.0f, 1e-3f);  // in the anchor's y-z plane
    fastest = std::max(fastest, glm::length(y.body->velocity()));
    highest = std::max(highest, y.Ball().y);
    farthest = std::max(farthest, std::abs(y.Ball().z - 10.0f));
  }
  const float amplitude = glm::radians(40.0f);
  EXPECT_NEAR(farthest, 3.0f * std::sin(amplitude), 0.05f);
  EXPECT_NEAR(highest, 4.0f - 3.0f * std::cos(amplitude), 0.05f);
  EXPECT_NEAR(fastest, amplitude * 6.2831853f / 3.0f * 3.0f, 0.1f);  // swing amplitude x angular rate x length
  EXPECT_NEAR(y.Ball().z, 10.0f, 0.05f);  // back at the bottom after a whole swing
}

TEST(ChainSwing, KnocksABodyInItsWayAsideAndKeepsSwinging) {
  ChainYard y;
  GameObject& crate = y.world.CreateObject("crate");
  crate.transform().SetPosition(Vec3(0.0f, 1.0f, 11.2f));
  Rigidbody* crateBody = crate.AddComponent<Rigidbody>();
  crateBody->SetUseGravity(false);
  crate.AddComponent<BoxCollider>()->size = Vec3(0.5f);
  y.Seconds(3.0f);
  EXPECT_GT(std::abs(crate.transform().position().z - 11.2f), 0.5f);  // shoved off
  EXPECT_NEAR(glm::distance(y.Ball(), Vec3(0.0f, 4.0f, 10.0f)), 3.0f, 0.05f);
  EXPECT_NEAR(y.Ball().z, 10.0f, 0.1f);
}

// A prisoner as the walker body makes him: a trigger capsule, dropping soap when he falls.
PrisonsP& Prisoner(YardWorld& w, const Vec3& at) {
  w.world.BeginConstruction();
  GameObject& g = w.world.CreateObject("prisoner");
  g.transform().SetPosition(at);
  CapsuleCollider* body = g.AddComponent<CapsuleCollider>();
  body->isTrigger = true;
  body->radius = 0.4f;
  body->height = 1.8f;
  body->center = Vec3(0.0f, 0.9f, 0.0f);
  PrisonsP* p = g.AddComponent<PrisonsP>();
  p->itemPref = w.soapTemplate;
  w.world.EndConstruction();
  return *p;
}

int SoapLying(const YardWorld& w) {
  int n = 0;
  for (ItemPref* p : w.world.FindObjectsOfType<ItemPref>()) n += p->item && p->item->ID == 0;
  return n;
}

TEST(ChainBall, KnocksOverAPrisonerItSwingsIntoButNotOneItRestsAgainstOrWhoIsDown) {
  {  // in the way of the swing
    ChainYard y;
    PrisonsP& prisoner = Prisoner(y, Vec3(0.0f, 0.0f, 9.0f));
    y.Seconds(1.0f);
    EXPECT_TRUE(prisoner.IsFall);
    EXPECT_EQ(SoapLying(y), 2);
  }
  {  // already down when the ball comes
    ChainYard y;
    PrisonsP& prisoner = Prisoner(y, Vec3(0.0f, 0.0f, 9.0f));
    prisoner.IsFall = true;
    y.Seconds(1.0f);
    EXPECT_EQ(SoapLying(y), 0);
  }
  {  // a ball at rest, no swing, standing in him
    ChainYard y;
    y.swing->SetEnabled(false);
    y.world.Step(test::DT);
    PrisonsP& prisoner = Prisoner(y, Vec3(0.0f, 0.0f, 10.0f));
    y.Seconds(1.0f);
    EXPECT_FALSE(prisoner.IsFall);
    EXPECT_EQ(SoapLying(y), 0);
  }
}

// A prisoner idling in the swing would be felled every few seconds: the ball fells no one while a dozen
// pick-ups lie around its frame, and again once fewer do.
TEST(ChainBall, FellsNoOneWhileItsHeapOfSoapWaitsForThePlayer) {
  for (const int lying : {11, 12}) {
    ChainYard y;
    for (int i = 0; i < lying; ++i) {
      GameObject& g = y.world.CreateObject("lying soap");
      g.transform().SetPosition(Vec3(-1.5f + 0.25f * static_cast<float>(i), 0.0f, 11.5f));
      g.AddComponent<SphereCollider>()->isTrigger = true;
      g.AddComponent<ItemPref>();
    }
    PrisonsP& prisoner = Prisoner(y, Vec3(0.0f, 0.0f, 9.0f));
    y.Seconds(1.0f);
    EXPECT_EQ(prisoner.IsFall, lying < 12) << lying << " lying";
  }
}

}  // namespace
}  // namespace cb
