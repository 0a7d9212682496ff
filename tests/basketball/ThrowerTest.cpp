// The throwers: their wait and release, the player's soap per goal and the rival's goals taking it
// away, who may collect a ball in hand, the rival's thrown balls and when he sends the carrier out.
#include <gtest/gtest.h>

#include "basketball/YardFixture.h"
#include "game/AnimationEventRelay.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"

namespace cb {
namespace {

using test::BALL;
using test::YardWorld;

// Frames until the ball in `t`'s hand leaves it (or `limit` seconds pass).
float SecondsUntilRelease(YardWorld& w, BallThrower& t, float limit) {
  const Basket* held = t.currentBasket.Get();
  float s = 0.0f;
  while (t.currentBasket.Get() == held && s < limit) {
    w.Frames(1);
    s += test::DT;
  }
  return s;
}

TEST(BallThrower, WaitsBetweenTheEndsOfHisIdleRangeBeforeThrowing) {
  YardWorld w;
  BasketCollector& rack = w.MakeRack(40);
  auto& thrower = w.MakeThrower<BasketThrower>(rack, Vec3(0.0f), "thrower");
  thrower.m_IdleDuration = Vec2(4.0f, 8.0f);
  w.Frames(1);
  ASSERT_TRUE(thrower.currentBasket);  // took a ball on his first frame
  float lo = 1e9f, hi = 0.0f;
  for (int i = 0; i < 12; ++i) {
    const float s = SecondsUntilRelease(w, thrower, 10.0f);
    lo = std::min(lo, s);
    hi = std::max(hi, s);
    EXPECT_GE(thrower.IdleDuration, 4.0f);
    EXPECT_LE(thrower.IdleDuration, 8.0f);
  }
  EXPECT_GE(lo, 4.0f - 1e-3f);
  EXPECT_LE(hi, 8.0f + 2 * test::DT);
  EXPECT_LT(lo, 5.5f);  // the waits spread over the range
  EXPECT_GT(hi, 6.5f);
}

TEST(BallThrower, WithAThrowAnimationTheBallLeavesAtTheReleaseEvent) {
  const char* THROWER = R"({"parameters": [{"name": "Throw", "type": "trigger"}], "defaultState": "Idle",
    "states": [{"name": "Idle", "length": 1, "loop": true,
                "transitions": [{"to": "Throw", "conditions": [{"parameter": "Throw", "mode": "If"}]}]},
               {"name": "Throw", "length": 0.8, "events": [{"time": 0.5, "function": "OnEventsIndex", "intParameter": 0}],
                "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]}]})";
  std::string error;
  auto controller = AnimatorController::Parse(THROWER, "thrower.json", error);
  ASSERT_TRUE(controller) << error;
  YardWorld w;
  BasketCollector& rack = w.MakeRack(6);
  w.world.BeginConstruction();
  auto& thrower = w.MakeThrower<BasketThrower>(rack, Vec3(0.0f), "thrower");
  Animator* anim = thrower.gameObject().AddComponent<Animator>();
  anim->SetController(controller.get());
  auto* relay = thrower.gameObject().AddComponent<AnimationEventRelay>();
  relay->EventsIndex.resize(1);
  thrower.animator = anim;
  thrower.animationEventRelay = relay;
  thrower.m_IdleDuration = Vec2(1.0f, 1.0f);
  w.world.EndConstruction();
  w.Frames(1);
  const float s = SecondsUntilRelease(w, thrower, 5.0f);
  EXPECT_NEAR(s, 1.5f, 0.05f);  // a second's wait, then half a second into the throw
  EXPECT_FALSE(thrower.isThrowing);
  EXPECT_TRUE(thrower.currentBasket);  // the next ball is in his hand at once
  EXPECT_EQ(rack.currentCollecting, 4);
}

TEST(BasketThrower, HisGoalsPileSoapOnHisStackAndTheRivalsTakeTheNewestAway) {
  YardWorld w(Vec3(0.0f, 3.05f, 5.0f));
  BasketCollector& rack = w.MakeRack(6);
  auto& mine = w.MakeThrower<BasketThrower>(rack, Vec3(-1.0f, 0.0f, 0.0f), "mine");
  w.Frames(1);
  w.Seconds(9.0f);  // 1 to 2 s a throw, every one without scatter
  const int soap = static_cast<int>(mine.stackerHandler->itemPrefs.size());
  EXPECT_GE(soap, 4);
  EXPECT_EQ(mine.currentSoap, soap);
  EXPECT_EQ(mine.SoapCapacity_Text->text, std::to_string(soap));
  for (const Ref<ItemPref>& p : mine.stackerHandler->itemPrefs) EXPECT_EQ(p->item->ID, 0);

  while (mine.stackerHandler->itemPrefs.size() < 5) mine.OnGoal();
  while (mine.stackerHandler->itemPrefs.size() > 5) mine.DownScore();
  Ref<ItemPref> newest = mine.stackerHandler->itemPrefs.back();
  auto& rival = w.MakeThrower<BasketEnemey>(rack, Vec3(1.0f, 0.0f, 0.0f), "rival");
  rival.m_BasketThrower = &mine;
  rival.OnGoal();
  EXPECT_EQ(mine.stackerHandler->itemPrefs.size(), 4u);
  EXPECT_EQ(mine.SoapCapacity_Text->text, "4");
  EXPECT_EQ(rival.currentSoap, 2);
  w.Frames(1);
  EXPECT_FALSE(newest);  // destroyed

  for (int i = 0; i < 6; ++i) mine.DownScore();  // more than he has: the rest do nothing
  EXPECT_TRUE(mine.stackerHandler->itemPrefs.empty());
  EXPECT_EQ(mine.SoapCapacity_Text->text, "0");
}

TEST(BallThrower, OnlyTheRivalsBallCanBeTakenFromHisHandAndOnlyHisThrownBallsAreListed) {
  YardWorld w(Vec3(0.0f, 3.05f, 6.0f));
  BasketCollector& rack = w.MakeRack(6);
  auto& mine = w.MakeThrower<BasketThrower>(rack, Vec3(-1.0f, 0.0f, 0.0f), "mine");
  auto& rival = w.MakeThrower<BasketEnemey>(rack, Vec3(1.0f, 0.0f, 0.0f), "rival");
  mine.m_IdleDuration = rival.m_IdleDuration = Vec2(3.0f, 3.0f);
  w.Frames(1);
  Basket* mineBall = mine.currentBasket.Get();
  Basket* rivalBall = rival.currentBasket.Get();
  EXPECT_TRUE(mineBall->itemPref->OnPickedUp);
  EXPECT_FALSE(rivalBall->itemPref->OnPickedUp);
  EXPECT_TRUE(ThrownBalls::list.empty());
  w.Seconds(3.1f);  // both threw
  EXPECT_FALSE(mineBall->itemPref->OnPickedUp);
  ASSERT_EQ(ThrownBalls::list.size(), 1u);
  EXPECT_EQ(ThrownBalls::list[0].Get(), rivalBall->itemPref.Get());

  // Whoever collects a listed ball takes it off the list.
  Transform& collector = w.world.CreateObject("collector").transform();
  rivalBall->itemPref->OnPickedUp = true;
  rivalBall->itemPref->PickedUp(&collector, nullptr);
  EXPECT_TRUE(ThrownBalls::list.empty());

  // A ball collected out of the rival's hand is not thrown: he takes the next one.
  // (Compared by handle: the next ball may be made in the collected one's memory.)
  const Ref<Basket> held = rival.currentBasket;
  held->itemPref->OnPickedUp = true;
  held->itemPref->PickedUp(&collector, nullptr);
  w.Seconds(3.1f);
  EXPECT_TRUE(ThrownBalls::list.empty());
  EXPECT_TRUE(rival.currentBasket);
  EXPECT_NE(rival.currentBasket, held);
}

TEST(BasketEnemey, SendsTheCarrierOutWhenMoreThanHalfTheRackIsEmpty) {
  struct Case {
    int places, leftAfterTaking;
    bool sent;
  };
  for (const Case& c : {Case{6, 2, true}, Case{6, 3, false}, Case{7, 3, true}, Case{7, 4, false}}) {
    YardWorld w;
    w.MakePlayer();
    BasketCollector& rack = w.MakeRack(c.places);
    auto& rival = w.MakeThrower<BasketEnemey>(rack, Vec3(1.0f, 0.0f, 0.0f), "rival");
    BasketCollectorEnemey& carrier = w.MakeCarrier(rack, Vec3(6.0f, 0.0f, 0.0f));
    rival.basketCollectorEnemey = &carrier;
    rival.m_IdleDuration = Vec2(100.0f, 100.0f);
    w.Frames(2);
    // He holds one; the rack keeps one more than it will after he takes the next at his release.
    while (rack.currentCollecting > c.leftAfterTaking + 1) rack.GetBasketBall();
    ASSERT_FALSE(carrier.isCollecting);
    rival.Release();
    EXPECT_EQ(rack.currentCollecting, c.leftAfterTaking);
    EXPECT_EQ(carrier.isCollecting, c.sent) << c.places << " " << c.leftAfterTaking;
    EXPECT_EQ(carrier.OnStop, !c.sent);
  }
}

// Asked while on his way to the rack, the carrier finishes his round and the request is gone. The
// rival then waits empty-handed at an empty rack and never throws again: he asks once more while
// he waits, so the yard does not stop for good.
TEST(BasketEnemey, WaitingEmptyHandedAtALowRackSendsTheCarrierOnceHeIsFree) {
  YardWorld w;
  w.MakePlayer();
  BasketCollector& rack = w.MakeRack(6);
  auto& rival = w.MakeThrower<BasketEnemey>(rack, Vec3(1.0f, 0.0f, 0.0f), "rival");
  BasketCollectorEnemey& carrier = w.MakeCarrier(rack, Vec3(6.0f, 0.0f, 0.0f));
  rival.basketCollectorEnemey = &carrier;
  rival.m_IdleDuration = Vec2(100.0f, 100.0f);
  w.Frames(2);
  while (rack.currentCollecting > 0) rack.GetBasketBall();
  carrier.isRefilling = true;  // busy with his last round
  rival.Release();
  ASSERT_EQ(rival.currentBasket.Get(), nullptr);
  EXPECT_FALSE(carrier.isCollecting);
  carrier.isRefilling = false;  // done: on his way home
  w.Seconds(0.25f);
  EXPECT_TRUE(carrier.isCollecting);
  EXPECT_FALSE(carrier.OnStop);
}

}  // namespace
}  // namespace cb
