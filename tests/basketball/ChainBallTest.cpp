// The yard's chain ball: it swings on its chain as a pendulum, fast at the bottom and still at the ends,
// and a body in its way is knocked aside while the ball keeps its swing.
#include <gtest/gtest.h>

#include "basketball/ChainSwing.h"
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

}  // namespace
}  // namespace cb
