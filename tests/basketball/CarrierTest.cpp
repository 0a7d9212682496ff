// The ball carrier: his round from home through the thrown balls to the rack and back, the balls left
// over when the rack fills meanwhile, what he does with nothing listed, and the yard's ball count over
// a long run with both throwers, the carrier and the player at work.
#include <gtest/gtest.h>

#include "basketball/YardFixture.h"

namespace cb {
namespace {

using test::BALL;
using test::YardWorld;

float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

struct CarrierYard : YardWorld {
  Player& player = MakePlayer();
  BasketCollector& rack = MakeRack(6, Vec3(-4.0f, 0.0f, 0.0f));
  BasketCollectorEnemey& carrier = MakeCarrier(rack, Vec3(6.0f, 0.0f, -4.0f));
  Vec3 home{6.0f, 0.0f, -4.0f};

  CarrierYard() {
    player.transform().SetPosition(Vec3(0.0f, 0.0f, -12.0f));  // out of everybody's way
    Frames(2);
    for (int i = 0; i < 4; ++i) rack.GetBasketBall();  // 2 of 6 left
  }
  int Carried() const { return carrier.CarriedBalls(); }
};

TEST(BasketCollectorEnemey, FetchesTheThrownBallsRefillsTheRackAndWalksHome) {
  CarrierYard y;
  for (const Vec3 at : {Vec3(2.0f, 0.1f, 3.0f), Vec3(-1.0f, 0.1f, 4.0f), Vec3(3.0f, 0.1f, 6.0f), Vec3(0.0f, 0.1f, 7.0f)})
    y.ThrownBall(at);
  y.Seconds(3.0f);
  EXPECT_LT(Flat(y.carrier.transform().position(), y.home), 0.01f);  // waits at home until sent
  y.carrier.StartMission();
  float t = 0.0f;
  while (y.Carried() < 3 && t < 40.0f) y.Frames(1), t += test::DT;
  ASSERT_EQ(y.Carried(), 3);
  EXPECT_EQ(y.carrier.countNeeded(), 1);
  EXPECT_TRUE(y.carrier.isCollecting);  // one short: still gathering
  while (!y.carrier.paidProcess && t < 60.0f) y.Frames(1), t += test::DT;
  ASSERT_TRUE(y.carrier.paidProcess);
  EXPECT_EQ(y.Carried(), 4);
  EXPECT_LE(Flat(y.carrier.transform().position(), y.rack.aiRefillPoint->position()), 0.5f);

  // One ball every 0.1 s, each place reserved at once and shown when its flight lands. The rival,
  // seeing the rack low, sends him out again meanwhile: he finishes his round first.
  y.Frames(1);
  y.carrier.StartMission();
  y.Seconds(0.45f);
  EXPECT_EQ(y.rack.currentCollecting, 6);
  EXPECT_EQ(y.Carried(), 0);
  EXPECT_TRUE(y.carrier.OnStop);  // still unloading until the last one lands
  y.Seconds(2.0f);
  EXPECT_FALSE(y.carrier.paidProcess);
  EXPECT_EQ(y.rack.collectingCount_Text->text, "6");
  y.Seconds(20.0f);
  EXPECT_LT(Flat(y.carrier.transform().position(), y.home), 0.6f);
  EXPECT_FALSE(y.carrier.isRefilling);
  EXPECT_TRUE(ThrownBalls::list.empty());
}

TEST(BasketCollectorEnemey, KeepsWhatAFullRackCannotTakeAndStillGoesHome) {
  CarrierYard y;
  for (const Vec3 at : {Vec3(2.0f, 0.1f, 3.0f), Vec3(-1.0f, 0.1f, 4.0f), Vec3(3.0f, 0.1f, 6.0f), Vec3(0.0f, 0.1f, 7.0f)})
    y.ThrownBall(at);
  y.carrier.StartMission();
  float t = 0.0f;
  while (!y.carrier.isRefilling && t < 60.0f) y.Frames(1), t += test::DT;
  ASSERT_TRUE(y.carrier.isRefilling);
  // On his way, the player fills three of the four free places.
  for (int i = 0; i < 3; ++i) y.rack.AddBasketBall([](BasketCollector::LandingAction a) { a(); });
  while (!y.carrier.paidProcess && t < 60.0f) y.Frames(1), t += test::DT;
  y.Seconds(3.0f);
  EXPECT_EQ(y.rack.currentCollecting, 6);
  EXPECT_EQ(y.Carried(), 3);  // the surplus stays on his stack for his next trip
  EXPECT_FALSE(y.carrier.paidProcess);
  y.Seconds(20.0f);
  EXPECT_LT(Flat(y.carrier.transform().position(), y.home), 0.6f);
  EXPECT_EQ(y.rack.currentCollecting + y.Carried() + y.LooseBalls(), 9);
}

TEST(BasketCollectorEnemey, WithNothingListedHeStandsButTakesWhatLiesNearHim) {
  CarrierYard y;
  y.carrier.StartMission();
  Basket& near = y.MakeBall(y.home + Vec3(0.6f, 0.1f, 0.0f));
  near.rigid->SetIsKinematic(false);
  y.MakeBall(y.home + Vec3(3.0f, 0.1f, 0.0f)).rigid->SetIsKinematic(false);
  y.Seconds(5.0f);
  EXPECT_EQ(y.Carried(), 1);
  EXPECT_LT(Flat(y.carrier.transform().position(), y.home), 0.3f);
  EXPECT_EQ(y.LooseBalls(), 1);
}

TEST(BasketCollectorEnemey, AnEmptyRackGetsWhatHeCarriesEvenWithNothingLeftToFetch) {
  CarrierYard y;
  y.rack.GetBasketBall();
  y.rack.GetBasketBall();
  y.ThrownBall(Vec3(2.0f, 0.1f, 3.0f));
  y.carrier.StartMission();
  y.Seconds(30.0f);
  EXPECT_EQ(y.rack.currentCollecting, 1);  // nobody is left to throw: the one ball is back in the rack
  EXPECT_EQ(y.Carried(), 0);
}

// Both throwers, the carrier and the player standing in the rack's zone under the hoop, collecting what
// falls there: five minutes of play keep every ball, wherever it is.
TEST(Yard, KeepsItsBallsOverALongRun) {
  YardWorld w(Vec3(0.0f, 3.05f, 5.0f));
  Player& player = w.MakePlayer();
  BasketCollector& rack = w.MakeRack(6, Vec3(0.0f, 0.0f, 5.0f));
  auto& mine = w.MakeThrower<BasketThrower>(rack, Vec3(-2.0f, 0.0f, 0.0f), "mine");
  auto& rival = w.MakeThrower<BasketEnemey>(rack, Vec3(2.0f, 0.0f, 0.0f), "rival");
  BasketCollectorEnemey& carrier = w.MakeCarrier(rack, Vec3(6.0f, 0.0f, 2.0f));
  rival.m_BasketThrower = &mine;
  rival.basketCollectorEnemey = &carrier;
  mine.RangeFault = rival.RangeFault = 2.0f;
  mine.m_IdleDuration = rival.m_IdleDuration = Vec2(2.0f, 4.0f);
  player.transform().SetPosition(Vec3(0.0f, 0.0f, 5.0f));
  player.StartMoving();
  w.Frames(1);
  rack.triggerArea->Enter(player.gameObject());
  auto total = [&] {
    return rack.currentCollecting + w.LooseBalls() + std::max(0, player.CheckBalance(BALL, true)) +
           carrier.CarriedBalls();
  };
  ASSERT_EQ(total(), 6);
  int goals = 0, carrierTrips = 0;
  bool wasOut = false;
  for (int s = 0; s < 300; ++s) {
    w.Seconds(1.0f);
    ASSERT_EQ(total(), 6) << "after " << s << " s";
    goals = std::max(goals, mine.currentSoap);
    if (carrier.isCollecting && !wasOut) ++carrierTrips;
    wasOut = carrier.isCollecting;
  }
  EXPECT_GT(goals, 0);
  EXPECT_GT(carrierTrips, 0);
}

}  // namespace
}  // namespace cb
