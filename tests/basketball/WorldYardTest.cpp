// World 1's yard as shipped in data/: five minutes of play with the player doing what a player does
// there (picking up the balls his thrower threw, paying them into the rack, collecting the soap from
// his thrower's stack) while both throwers, the ball boy and the physics run as they would in the game.
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "basketball/Basket.h"
#include "basketball/BasketCollector.h"
#include "basketball/BasketCollectorEnemey.h"
#include "basketball/BasketThrower.h"
#include "game/Items.h"
#include "game/TriggerArea.h"
#include "items/Inventory.h"
#include "items/ItemPref.h"
#include "items/StackerHandler.h"
#include "items/ThrownBalls.h"
#include "platform/data/Diagnostics.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/store/MemoryStore.h"
#include "player/Player.h"

namespace cb {
namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr int BALL = 2;

WorldConfig World1Config(std::unique_ptr<Store> store) {
  WorldConfig c;
  c.dataRoot = CB_SOURCE_DIR "/data";
  c.store = std::move(store);
  return c;
}

struct World1Yard {
  World world;
  Player* player = nullptr;
  BasketCollector* rack = nullptr;
  BasketThrower* mine = nullptr;
  BasketCollectorEnemey* carrier = nullptr;

  explicit World1Yard(std::unique_ptr<Store> store = nullptr) : world(World1Config(std::move(store))) {
    RegisterGameTypes();
    Diagnostics faults;
    world.GetSystem<SceneManager>().LoadSceneNow(0, faults);
    EXPECT_TRUE(faults.empty());
    player = Player::Instance;
    rack = world.FindObjectOfType<BasketCollector>();
    mine = world.FindObjectOfType<BasketThrower>();
    carrier = world.FindObjectOfType<BasketCollectorEnemey>();
  }

  int Carried(int kind) const { return std::max(0, player->CheckBalance(kind, true)); }
  int Balls() const {
    int n = rack->currentCollecting + Carried(BALL) + carrier->CarriedBalls();
    for (ItemPref* p : world.FindObjectsOfType<ItemPref>())
      if (p->item && p->item->ID == BALL) ++n;
    return n;
  }
  // The nearest ball lying on the court that nobody has claimed.
  const ItemPref* LooseBall() const {
    const ItemPref* best = nullptr;
    float bestDistance = 1e9f;
    for (ItemPref* p : world.FindObjectsOfType<ItemPref>()) {
      if (!p->item || p->item->ID != BALL || p->OnPickedUp || !p->OnActive || p->transform().parent()) continue;
      const float d = glm::distance(p->transform().position(), player->transform().position());
      if (d < bestDistance) best = p, bestDistance = d;
    }
    return best;
  }
  // Walks the player in a straight line at his own speed for one frame.
  void StepToward(const Vec3& goal) {
    Vec3 p = player->transform().position();
    const Vec3 to(goal.x - p.x, 0.0f, goal.z - p.z);
    const float len = glm::length(to), step = player->MovementSpeed * DT;
    player->transform().SetPosition(len <= step ? Vec3(goal.x, p.y, goal.z) : p + to / len * step);
    world.Step(DT);
  }
};

TEST(World1Yard, FiveMinutesOfPlayKeepEveryBallAndPaySoapForGoals) {
  World1Yard y;
  ASSERT_TRUE(y.player && y.rack && y.mine && y.carrier);
  for (int f = 0; f < 60; ++f) y.world.Step(DT);  // the stored level loads and resets the run
  y.player->StartMoving();
  y.player->transform().SetPosition(Vec3(0.0f, 0.0f, 23.0f));  // just inside the yard's gate
  y.world.Step(DT);
  ASSERT_EQ(y.rack->Count(), 6);
  ASSERT_EQ(y.Balls(), 6);

  const Vec3 pad = y.rack->triggerArea->transform().position();
  const Vec3 soap = y.mine->stackerHandler->transform().position() + Vec3(0.5f, 0.0f, -1.0f);
  int paidIn = 0, soapCollected = 0, carriedBefore = 0, carrierTrips = 0;
  bool carrierWasOut = false;
  const int frames = 300 * 60;
  for (int f = 0; f < frames; ++f) {
    const int carriedBalls = y.Carried(BALL);
    if (carriedBalls > 0 && y.rack->IsFull()) {
      y.StepToward(pad + Vec3(0.0f, 0.0f, -2.5f));  // wait beside the pad
    } else if (carriedBalls > 0) {
      y.StepToward(pad);  // the pad faces the court
    } else if (const ItemPref* ball = y.LooseBall()) {
      y.StepToward(ball->transform().position());
    } else {
      y.StepToward(soap);
    }
    const int nowSoap = y.Carried(0);
    if (nowSoap > carriedBefore) soapCollected += nowSoap - carriedBefore;
    carriedBefore = nowSoap;
    if (carriedBalls > y.Carried(BALL)) paidIn += carriedBalls - y.Carried(BALL);
    if (y.carrier->isCollecting && !carrierWasOut) ++carrierTrips;
    carrierWasOut = y.carrier->isCollecting;
    if (f % 60 == 0) {
      ASSERT_EQ(y.Balls(), 6) << "after " << f / 60 << " s";
    }
  }
  EXPECT_EQ(y.Balls(), 6);
  EXPECT_GE(paidIn, 6);           // at least a whole rack's worth came back through the player
  EXPECT_GT(soapCollected, 3);    // goals of his thrower turned into soap on his back
  EXPECT_GT(carrierTrips, 0);     // the ball boy went out for the rival's balls
  EXPECT_TRUE(ThrownBalls::list.size() <= 6u);
}

TEST(World1Yard, BoughtThrowerLevelsQuickenAndSteadyHisThrows) {
  auto store = std::make_unique<MemoryStore>();
  store->SetInt("UpgradeElement_45101", 2);
  World1Yard y(std::move(store));
  ASSERT_TRUE(y.mine);
  for (int f = 0; f < 60; ++f) y.world.Step(DT);
  EXPECT_EQ(y.mine->m_IdleDuration, Vec2(1.6f, 3.0f));
  EXPECT_FLOAT_EQ(y.mine->RangeFault, 1.0f);
}

}  // namespace
}  // namespace cb
