// The player's hammer and digging: taking a hammer into the hand, finding the wall in front while
// standing, strikes that wear the hammer out, spare hammers from the stack, and the saved flag.
#include <gtest/gtest.h>

#include "camera/CameraManager.h"
#include "camera/ShakeTransform.h"
#include "flow/GameManager.h"
#include "items/Hammer.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "walls/WallsFixture.h"

namespace cb {
namespace {

constexpr int HAMMER = 1;  // the fixture's item kind 1

struct DigWorld : test::WallsWorld {
  Player& player;
  Inventory& inv;
  Hammer& inHand;

  explicit DigWorld(std::unique_ptr<Store> store = nullptr, int id = 44001)
      : WallsWorld(std::move(store)), player(MakePlayer(43001, true)), inv(*player.m_inventory),
        inHand(MakeHandHammer()) {
    player.ID = id;
    player.Save = true;
    player.wallLayers = LayerMask{1u << test::WALL_LAYER};
  }

  Hammer& MakeHandHammer() {
    world.BeginConstruction();
    GameObject& g = world.CreateObject("hammer", &player.transform());
    auto* h = g.AddComponent<Hammer>();
    h->ID = HAMMER;
    h->LookCam = false;
    g.SetActive(false);
    player.hammer = h;
    world.EndConstruction();
    return *h;
  }

  void Start() {
    Frames(1);
    player.StartMoving();
  }
  void CarryHammers(int n) {
    for (int i = 0; i < n; ++i) inv.AddNewItem(*templates[HAMMER]);
  }
  int Spares() { return inv.GetItemCountById(HAMMER, true); }
  int Stored() { return world.store().GetInt("hammer", -1); }
  // A wall of `health` points one unit in front of the player, and time for the search to find it.
  WallHandler& WallInFront(int health) {
    WallHandler& wall = MakeWall(nullptr, player.transform().position() + Vec3(0.0f, 0.0f, 1.0f), health, 1);
    Seconds(0.2f);
    return wall;
  }
};

TEST(PlayerHammer, TenPointsLandNineHitsThenTheHandIsEmptyAndSaved) {
  DigWorld w;
  w.Start();
  w.player.PickHammer();
  EXPECT_TRUE(w.inHand.gameObject().activeSelf());
  EXPECT_EQ(w.Stored(), 1);
  WallHandler& wall = w.WallInFront(20);
  ASSERT_EQ(w.player.currentDiggingWallHandler, &wall);
  EXPECT_GT(w.player.direction.z, 0.99f);  // turned to the wall

  for (int i = 0; i < 10; ++i) w.player.UseHammer();
  EXPECT_EQ(wall.currentHealth, 20 - 9);  // the 10th strike breaks the hammer before it hits
  EXPECT_FALSE(w.player.IsPickingAHammer);
  EXPECT_FALSE(w.inHand.gameObject().activeSelf());
  EXPECT_EQ(w.player.currentDiggingWallHandler, nullptr);
  EXPECT_FALSE(static_cast<bool>(wall.OnWallDestroyed));
  EXPECT_EQ(w.player.direction, Vec3(0.0f));
  EXPECT_EQ(w.Stored(), 0);
  w.player.UseHammer();  // no hammer: nothing
  EXPECT_EQ(wall.currentHealth, 11);
}

TEST(PlayerHammer, ASpareFromTheStackTakesOverMidWallAndTheWallFalls) {
  DigWorld w;
  w.CarryHammers(1);
  w.Start();  // a carried hammer goes into the hand on the first frame and stays in the stack
  EXPECT_TRUE(w.player.IsPickingAHammer);
  EXPECT_EQ(w.Spares(), 1);
  WallHandler& wall = w.WallInFront(12);  // 13 strikes to fall
  for (int i = 0; i < 10; ++i) w.player.UseHammer();
  // The worn-out hammer is replaced at once by the spare; digging has to find the wall again.
  EXPECT_TRUE(w.player.IsPickingAHammer);
  EXPECT_TRUE(w.inHand.gameObject().activeSelf());
  EXPECT_EQ(w.inHand.currentHealthPoint, 10);
  EXPECT_EQ(w.Spares(), -1);
  EXPECT_EQ(w.Stored(), 1);
  EXPECT_EQ(w.player.currentDiggingWallHandler, nullptr);
  EXPECT_EQ(wall.currentHealth, 3);

  w.Seconds(0.2f);
  ASSERT_EQ(w.player.currentDiggingWallHandler, &wall);
  for (int i = 0; i < 4; ++i) w.player.UseHammer();
  EXPECT_TRUE(wall.isDestroyed);
  EXPECT_EQ(w.player.currentDiggingWallHandler, nullptr);  // told by the wall
  EXPECT_EQ(w.player.direction, Vec3(0.0f));
  EXPECT_TRUE(w.player.IsPickingAHammer);
}

TEST(PlayerHammer, ABustThatEmptiesTheStackLeavesTheHandEmpty) {
  DigWorld w;
  w.CarryHammers(2);
  w.Start();
  ASSERT_TRUE(w.player.IsPickingAHammer);
  w.Frames(1);
  w.player.OnBusted(nullptr);  // empties the stack, then breaks the hammer in hand
  EXPECT_FALSE(w.player.IsPickingAHammer);
  EXPECT_FALSE(w.inHand.gameObject().activeSelf());
  EXPECT_EQ(w.Stored(), 0);
  w.Frames(2);
  EXPECT_FALSE(w.player.IsPickingAHammer);
}

TEST(PlayerHammer, AHammerLandingInTheStackGoesIntoAnEmptyHand) {
  DigWorld w;
  w.Start();
  EXPECT_FALSE(w.player.IsPickingAHammer);
  w.CarryHammers(2);
  w.Frames(2);
  EXPECT_TRUE(w.player.IsPickingAHammer);
  EXPECT_EQ(w.Spares(), 1);  // one taken off the stack
  w.CarryHammers(1);
  w.Frames(2);
  EXPECT_EQ(w.Spares(), 2);  // the hand was full
}

TEST(PlayerHammer, TheSavedFlagPutsAHammerInTheHandOnTheFirstFrame) {
  struct Case {
    const char* what;
    int stored;  // -1: absent
    int id;
    bool inHand;
  };
  const Case cases[] = {
      {"stored 1", 1, 44001, true},
      {"stored 0", 0, 44001, false},
      {"absent", -1, 44001, false},
      {"stored 2 is not 1", 2, 44001, false},
      {"ID 0 reads nothing", 1, 0, false},
  };
  for (const Case& c : cases) {
    auto store = std::make_unique<MemoryStore>();
    if (c.stored >= 0) store->SetInt("hammer", c.stored);
    DigWorld w(std::move(store), c.id);
    w.Start();
    EXPECT_EQ(w.player.IsPickingAHammer, c.inHand) << c.what;
    EXPECT_EQ(w.inHand.gameObject().activeSelf(), c.inHand) << c.what;
    EXPECT_EQ(w.Spares(), -1) << c.what;
  }
  DigWorld unsaved(nullptr, 0);
  unsaved.Start();
  unsaved.player.PickHammer();
  EXPECT_FALSE(unsaved.world.store().HasKey("hammer"));
}

TEST(PlayerDigging, OnlyWhileStandingWithAHammerAndWalkingOffDropsTheWall) {
  DigWorld w;
  // A body, a camera preset and a screen, so that a held finger really walks the character.
  CameraManager* rig = w.world.CreateObject("rig").AddComponent<CameraManager>();
  rig->PositionsIndexs.push_back(&w.world.CreateObject("preset", &rig->transform()).transform());
  w.player.gameObject().AddComponent<CapsuleCollider>()->center = Vec3(0.0f, 0.9f, 0.0f);
  auto* body = w.player.gameObject().AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetConstraints(Rigidbody::FREEZE_POSITION_Y | Rigidbody::FREEZE_ROTATION);
  w.player._rigd = body;
  w.player.cameraManager = rig;
  w.world.touch().SetScreenSize({1080.0f, 1920.0f});
  w.player.maxLenght = 1.0f;  // the game's joystick: a 110-pixel drag is full speed
  w.player.v_Sensitivity = 10.0f;
  w.Start();
  WallHandler& wall = w.WallInFront(5);
  EXPECT_EQ(w.player.currentDiggingWallHandler, nullptr);  // no hammer
  w.player.PickHammer();
  w.Seconds(0.2f);
  ASSERT_EQ(w.player.currentDiggingWallHandler, &wall);
  EXPECT_TRUE(static_cast<bool>(wall.OnWallDestroyed));

  // Hold a drag that walks the character into the wall: walking, even against it, is no digging.
  w.world.touch().QueueDown(0, {540.0f, 900.0f});
  w.world.touch().QueueMove(0, {740.0f, 900.0f});
  w.Frames(3);
  ASSERT_TRUE(w.player.IsWalking);
  EXPECT_EQ(w.player.currentDiggingWallHandler, nullptr);
  EXPECT_FALSE(static_cast<bool>(wall.OnWallDestroyed));
  EXPECT_EQ(w.player.direction, Vec3(0.0f));
  w.Seconds(0.3f);
  EXPECT_EQ(w.player.currentDiggingWallHandler, nullptr);  // no search while walking

  w.world.touch().QueueUp(0, {740.0f, 900.0f});
  w.Seconds(0.3f);
  EXPECT_FALSE(w.player.IsWalking);
  EXPECT_EQ(w.player.currentDiggingWallHandler, &wall);  // standing at the wall again
  // A wall whose callback another digger took since still ends the digging when it falls.
  wall.OnWallDestroyed = [] {};
  wall.DoDestroy();
  w.Frames(1);
  EXPECT_EQ(w.player.currentDiggingWallHandler, nullptr);
  EXPECT_TRUE(static_cast<bool>(wall.OnWallDestroyed));  // the other digger's is left alone
}

// The character's dig swing strikes once per 0.8 s, as the game's character animator does.
const char* DIG_CONTROLLER = R"({
  "parameters": [ {"name": "MovementSpeed", "type": "float"}, {"name": "IsDigging", "type": "bool"} ],
  "states": [
    {"name": "Idle", "length": 1, "loop": true,
     "transitions": [ {"to": "Dig", "conditions": [ {"parameter": "IsDigging", "mode": "If"} ]} ]},
    {"name": "Dig", "length": 0.8, "loop": true, "events": [ {"time": 0.4, "function": "UseHammer"} ],
     "transitions": [ {"to": "Idle", "conditions": [ {"parameter": "IsDigging", "mode": "IfNot"} ]} ]}
  ]
})";

TEST(PlayerDigging, EveryStrikeOfTheSwingHitsWithAHeavyPulseAndAShakeAndTheFallShakesHarder) {
  DigWorld w;
  w.world.SetHaptics(std::make_unique<RecordingHaptics>());
  auto& haptics = static_cast<RecordingHaptics&>(w.world.haptics());
  w.world.CreateObject("game").AddComponent<GameManager>();
  GameObject& rig = w.world.CreateObject("rig");
  auto* shaker = w.world.CreateObject("shake", &rig.transform()).AddComponent<ShakeTransform>();
  auto* camera = rig.AddComponent<CameraManager>();
  camera->shakeTransform = shaker;
  for (float amplitude : {0.1f, 0.5f}) {  // preset 0: a hit, preset 1: a wall falling
    auto* preset = w.world.CreateObject("preset").AddComponent<ShakeTransformEventData>();
    preset->amplitude = amplitude;
    preset->duration = 30.0f;
    camera->shakeTransformEventData.emplace_back(preset);
  }
  std::string error;
  const auto controller = AnimatorController::Parse(DIG_CONTROLLER, "dig controller", error);
  auto* animator = w.player.gameObject().AddComponent<Animator>();
  animator->SetController(controller.get());
  w.player.animator = animator;
  w.Start();
  w.player.PickHammer();

  WallHandler& wall = w.WallInFront(2);  // falls on the third hit
  EXPECT_TRUE(animator->GetBool("IsDigging"));
  w.Seconds(0.8f);
  EXPECT_EQ(wall.currentHealth, 1);  // one strike per swing
  w.Seconds(1.6f);
  EXPECT_TRUE(wall.isDestroyed);
  EXPECT_FALSE(animator->GetBool("IsDigging"));
  EXPECT_EQ(w.inHand.currentHealthPoint, 7);
  w.Seconds(1.6f);
  EXPECT_EQ(w.inHand.currentHealthPoint, 7);  // no swinging at the rubble

  int heavy = 0;
  for (const auto& pulse : haptics.pulses) heavy += pulse.pattern == HapticPattern::Heavy;
  EXPECT_EQ(heavy, 3);
  std::vector<float> shakes;
  for (const auto& e : shaker->shakeEvents) shakes.push_back(e.data.amplitude);
  EXPECT_EQ(shakes, (std::vector<float>{0.1f, 0.1f, 0.1f, 0.5f}));
}

}  // namespace
}  // namespace cb
