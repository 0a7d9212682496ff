// The hired digger: bought item by item at his zone, saved as hired, waiting for a hammer after every
// start, taking the player's hammers (the one in hand first) and breaking the nearest walls in turn.
#include <gtest/gtest.h>

#include "characters/AIGlobaleManager.h"
#include "characters/PrisonWorker.h"
#include "game/TriggerArea.h"
#include "items/Hammer.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "walls/WallsFixture.h"

namespace cb {
namespace {

constexpr int SOAP = 0;
constexpr int HAMMER = 1;
constexpr int DIGGER_ID = 45101;

// The dig swing strikes once per 0.8 s, as the game's character animator does.
const char* DIG_CONTROLLER = R"({
  "parameters": [ {"name": "MovementSpeed", "type": "float"}, {"name": "IsDigging", "type": "bool"} ],
  "states": [
    {"name": "Idle", "length": 1, "loop": true,
     "transitions": [ {"to": "Dig", "conditions": [ {"parameter": "IsDigging", "mode": "If"} ]} ]},
    {"name": "Dig", "length": 0.8, "loop": true, "events": [ {"time": 0.4, "function": "UseHammer"} ],
     "transitions": [ {"to": "Idle", "conditions": [ {"parameter": "IsDigging", "mode": "IfNot"} ]} ]}
  ]
})";

// A 20 x 20 yard: the player, a digger for 3 soap at the south end, and a wall group of a near and a
// far wall to the north, each falling on its sixth hit.
struct DiggerWorld : test::WallsWorld {
  std::unique_ptr<AnimatorController> controller;
  Player& player;
  Hammer* playerHammer = nullptr;
  PrisonWorker* digger = nullptr;
  TriggerArea* zone = nullptr;
  WallGroupGlobal* group = nullptr;
  WallHandler* nearWall = nullptr;
  WallHandler* farWall = nullptr;

  explicit DiggerWorld(std::unique_ptr<Store> store = nullptr)
      : WallsWorld(std::move(store)), player(MakePlayer(43001, true)) {
    std::string error;
    controller = AnimatorController::Parse(DIG_CONTROLLER, "dig controller", error);
    templates[SOAP]->AddCount = 5;  // worth 5 each: he still counts one per item
    world.CreateObject("yard").AddComponent<NavMeshSurface>()->size = Vec3(20.0f, 8.0f, 20.0f);
    world.CreateObject("ai").AddComponent<AIGlobaleManager>();
    player.ID = 44001;
    player.Save = true;
    player.transform().SetPosition(Vec3(0.0f, 0.0f, -9.0f));
    MakePlayerHammer();
    MakeWalls();
    MakeDigger();
    Frames(1);
    player.StartMoving();
  }

  void MakePlayerHammer() {
    world.BeginConstruction();
    GameObject& g = world.CreateObject("hammer", &player.transform());
    playerHammer = g.AddComponent<Hammer>();
    playerHammer->ID = HAMMER;
    playerHammer->LookCam = false;
    g.SetActive(false);
    player.hammer = playerHammer;
    world.EndConstruction();
  }

  void MakeWalls() {
    group = &MakeGroup(Vec3(0.0f, 0.0f, 6.0f), 51010, true);
    GameObject& wait = world.CreateObject("wait");
    wait.transform().SetPosition(Vec3(0.0f, 0.0f, -2.0f));
    group->FreeWorkersPosition = &wait.transform();
    nearWall = &MakeWall(group, Vec3(-3.0f, 0.5f, 3.0f), 5, 3);
    farWall = &MakeWall(group, Vec3(4.0f, 0.5f, 7.0f), 5, 3);
    for (WallHandler* w : {nearWall, farWall}) w->gameObject().AddComponent<NavMeshObstacle>();
  }

  void MakeDigger() {
    world.BeginConstruction();
    GameObject& g = world.CreateObject("digger");
    g.transform().SetPosition(Vec3(0.0f, 0.0f, -6.0f));
    g.AddComponent<NavMeshAgent>();
    g.AddComponent<Animator>()->SetController(controller.get());
    GameObject& zoneObject = world.CreateObject("zone", &g.transform());
    zone = zoneObject.AddComponent<TriggerArea>();
    GameObject& hand = world.CreateObject("hand", &g.transform());
    Hammer* inHand = hand.AddComponent<Hammer>();
    inHand->ID = HAMMER;
    inHand->LookCam = false;
    digger = g.AddComponent<PrisonWorker>();
    digger->ID = DIGGER_ID;
    digger->Save = true;
    digger->PrixCount = 3;
    digger->currency = templates[SOAP];
    digger->hammerCurrency = templates[HAMMER];
    digger->triggerArea = zone;
    digger->hammer = inHand;
    digger->stateGFX = &world.CreateObject("for_sale", &g.transform());
    digger->stateGFX2 = &world.CreateObject("wants_hammer", &g.transform());
    digger->wallHanderMask = LayerMask{1u << test::WALL_LAYER};
    digger->RunSpeed = digger->WalkSpeed = 3.0f;
    world.EndConstruction();
  }

  void Carry(int kind, int n) {
    for (int i = 0; i < n; ++i) player.m_inventory->AddNewItem(*templates[static_cast<std::size_t>(kind)]);
    Frames(1);
  }
  void StepIn() { zone->Enter(player.gameObject()); }
  void StepOut() { zone->Leave(player.gameObject()); }
  int Stored(const char* prefix) { return world.store().GetInt(prefix + std::to_string(DIGGER_ID), -1); }
  // Runs until `done` holds or `seconds` pass; false on the time-out.
  template <class F>
  bool Until(F done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / test::DT); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
};

TEST(PrisonWorker, BoughtSavedReloadedAndBreakingTwoWallsInOrderWithThePlayersHammers) {
  std::unique_ptr<Store> saved;
  {
    DiggerWorld w;
    EXPECT_TRUE(w.digger->stateGFX->activeSelf());
    EXPECT_FALSE(w.digger->IsHired);
    w.Carry(SOAP, 3);
    w.StepIn();
    ASSERT_TRUE(w.Until([&] { return w.digger->IsHired; }, 5.0f));
    EXPECT_EQ(w.digger->currentPaid, 0);  // three arrivals, though each bar is worth 5
    EXPECT_EQ(w.player.m_inventory->GetItemCountById(SOAP, true), -1);
    EXPECT_EQ(w.Stored("TraderBuyed_"), 1);
    EXPECT_EQ(w.Stored("TraderCount_"), 0);
    EXPECT_TRUE(w.digger->IsBuyed);  // hired with a hammer of his own
    saved = test::CopyStore(w.world.store());
  }

  DiggerWorld w(std::move(saved));
  // Hired, but every run starts without a hammer: he waits for one.
  EXPECT_TRUE(w.digger->IsHired);
  EXPECT_FALSE(w.digger->IsBuyed);
  EXPECT_FALSE(w.digger->stateGFX->activeSelf());
  EXPECT_TRUE(w.digger->stateGFX2->activeSelf());
  EXPECT_FALSE(w.digger->hammer->gameObject().activeSelf());
  w.Seconds(1.0f);
  EXPECT_EQ(w.digger->targetWallHandler, nullptr);

  // The player holds one hammer and carries a spare: the one in hand goes first, the spare takes its
  // place in the hand.
  w.player.PickHammer();
  w.Carry(HAMMER, 1);
  w.StepIn();
  ASSERT_TRUE(w.Until([&] { return w.digger->IsBuyed; }, 3.0f));
  EXPECT_TRUE(w.player.IsPickingAHammer);
  EXPECT_EQ(w.player.m_inventory->GetItemCountById(HAMMER, true), -1);
  EXPECT_EQ(w.digger->targetWallHandler, w.nearWall);
  w.StepOut();

  // Ten uses: six hits bring the near wall down, three more dent the far one, the tenth breaks it.
  ASSERT_TRUE(w.Until([&] { return w.nearWall->isDestroyed; }, 15.0f));
  EXPECT_FALSE(w.farWall->isDestroyed);
  ASSERT_TRUE(w.Until([&] { return !w.digger->IsBuyed; }, 15.0f));
  EXPECT_EQ(w.farWall->currentHealth, 5 - 3);
  EXPECT_FALSE(w.digger->hammer->gameObject().activeSelf());
  EXPECT_TRUE(w.digger->stateGFX2->activeSelf());
  EXPECT_FALSE(static_cast<bool>(w.farWall->OnWallDestroyed));
  // Off to the group's waiting spot.
  ASSERT_TRUE(w.Until([&] { const Vec3 at = w.digger->transform().position();
    return glm::length(Vec2(at.x, at.z + 2.0f)) < 0.6f; }, 10.0f));
  w.Frames(30);
  EXPECT_TRUE(w.digger->OnStop);

  // The second hammer, from the player's hand again, finishes the far wall.
  w.player.transform().SetPosition(w.digger->transform().position());
  w.StepIn();
  ASSERT_TRUE(w.Until([&] { return w.digger->IsBuyed; }, 3.0f));
  EXPECT_FALSE(w.player.IsPickingAHammer);
  w.StepOut();
  ASSERT_TRUE(w.Until([&] { return w.farWall->isDestroyed; }, 15.0f));
  w.Frames(1);
  EXPECT_EQ(w.world.store().GetString("WallGroup_51010"), "0_1");

  // Nothing left to break: he stays where he is.
  w.Seconds(2.0f);
  EXPECT_EQ(w.digger->targetWallHandler, nullptr);
  EXPECT_TRUE(w.digger->IsBuyed);
}

TEST(PrisonWorker, AQuitWithPriceItemsInTheAirNeitherLosesThemNorAsksAgain) {
  std::unique_ptr<Store> saved;
  {
    DiggerWorld w;
    w.Carry(SOAP, 2);
    w.StepIn();
    ASSERT_TRUE(w.Until([&] { return w.digger->currentInCharge == 2; }, 3.0f));
    EXPECT_EQ(w.digger->currentPaid, 3);  // both still flying
    EXPECT_EQ(w.Stored("TraderCount_"), 1);
    saved = test::CopyStore(w.world.store());
  }
  {
    DiggerWorld w(test::CopyStore(*saved));
    EXPECT_FALSE(w.digger->IsHired);
    EXPECT_EQ(w.digger->currentPaid, 1);
    EXPECT_EQ(w.digger->currentInCharge, 2);
  }
  // Paid in full with the last bar in the air: hired at the next start.
  saved->SetInt("TraderCount_" + std::to_string(DIGGER_ID), 0);
  DiggerWorld w(std::move(saved));
  EXPECT_TRUE(w.digger->IsHired);
  EXPECT_FALSE(w.digger->IsBuyed);
  EXPECT_EQ(w.Stored("TraderBuyed_"), 1);
}

TEST(PrisonWorker, AWorkingDiggerIgnoresHisZoneAndAWaitingOneStopsForThePlayer) {
  auto store = std::make_unique<MemoryStore>();
  store->SetInt("TraderBuyed_" + std::to_string(DIGGER_ID), 1);
  store->SetInt("TraderCount_" + std::to_string(DIGGER_ID), 0);
  DiggerWorld w(std::move(store));
  // Waiting, with nothing to hand over: the player's arrival stops him and turns him to the player.
  w.StepIn();
  EXPECT_TRUE(w.digger->IsPaiding);
  EXPECT_TRUE(w.digger->OnStop);
  EXPECT_GT(glm::length(w.digger->direction), 0.0f);
  w.Seconds(2.0f);
  EXPECT_FALSE(w.digger->paidProcess);  // no hammer on the player: nothing drawn
  w.StepOut();
  EXPECT_FALSE(w.digger->IsPaiding);
  EXPECT_TRUE(w.digger->OnStop);  // leaving does not set him going again

  w.Carry(HAMMER, 2);  // one goes into the player's hand, one stays in the stack
  w.StepIn();
  ASSERT_TRUE(w.Until([&] { return w.digger->IsBuyed; }, 3.0f));
  w.StepOut();
  w.StepIn();  // at work: the zone is ignored
  w.Seconds(2.0f);
  EXPECT_FALSE(w.digger->IsPaiding);
  EXPECT_FALSE(w.digger->paidProcess);
  EXPECT_TRUE(w.player.IsPickingAHammer);  // the spare took the place of the hammer handed over
}

TEST(PrisonWorker, AWallMetOnTheWayTakesOverFromTheOneHeSetOutFor) {
  auto store = std::make_unique<MemoryStore>();
  store->SetInt("TraderBuyed_" + std::to_string(DIGGER_ID), 1);
  store->SetInt("TraderCount_" + std::to_string(DIGGER_ID), 0);
  DiggerWorld w(std::move(store));
  // A wall of a farther group stands by the way to the near wall.
  WallGroupGlobal& other = w.MakeGroup(Vec3(0.0f, 0.0f, -25.0f));
  WallHandler& onTheWay = w.MakeWall(&other, Vec3(-1.2f, 0.5f, -2.0f), 5, 3);
  onTheWay.gameObject().AddComponent<NavMeshObstacle>();
  w.Frames(1);

  w.player.PickHammer();
  w.StepIn();
  ASSERT_TRUE(w.Until([&] { return w.digger->IsBuyed; }, 3.0f));
  w.StepOut();
  EXPECT_EQ(w.digger->targetWallHandler, w.nearWall);  // his group's nearest, the one he set out for
  ASSERT_TRUE(w.Until([&] { return w.digger->IsDigging; }, 10.0f));
  EXPECT_EQ(w.digger->targetWallHandler, &onTheWay);
  ASSERT_TRUE(w.Until([&] { return onTheWay.currentHealth < 5; }, 3.0f));
  EXPECT_EQ(w.nearWall->currentHealth, 5);
}

}  // namespace
}  // namespace cb
