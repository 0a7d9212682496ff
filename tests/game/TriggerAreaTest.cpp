// Trigger zones, entity reactions and the animation event relay.
#include <gtest/gtest.h>

#include "game/AnimationEventRelay.h"
#include "game/Entitie.h"
#include "game/TriggerArea.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "support/Probe.h"

namespace cb {
namespace {

// Checks that a trigger zone turns colliders coming and going into single notifications, and that
// entities and animation events pass calls on to their overrides and action lists. A zone keeps
// one occupied flag: an accepted entry sets it, and a leave clears it and reports the exit. Most
// zone tests call Enter and Leave directly, while one walks bodies through a physics volume to
// cover the same path from the engine's side. This subclass counts the virtual hooks, so they can
// be compared with the callback lists.
class CountingArea : public TriggerArea {
 public:
  int entered = 0, exited = 0;
  void OnEnteredTrigger() override { ++entered; }
  void OnExitTrigger() override { ++exited; }
};

struct Zone {
  // Declared first because members are initialised in order, and the zone and both tagged objects
  // are created in this world.
  World world;
  CountingArea* area = world.CreateObject("Zone").AddComponent<CountingArea>();
  GameObject& player = Tagged("Player", "Player");
  GameObject& other = Tagged("Crate", "Untagged");
  int triggered = 0, exits = 0;
  Zone() {
    // The callbacks capture this, so a Zone has to stay at one address and must not be copied or
    // moved.
    area->Triggered.Add([this] { ++triggered; });
    area->Exit.Add([this] { ++exits; });
  }
  GameObject& Tagged(const char* name, const char* tag) {
    GameObject& g = world.CreateObject(name);
    g.SetTag(tag);
    return g;
  }
};

TEST(TriggerArea, FiresOncePerEntryOfATaggedCollider) {
  Zone z;
  z.area->Enter(z.other);  // untagged: nothing
  z.area->Leave(z.other);
  EXPECT_EQ(z.triggered + z.exits, 0);

  z.area->Enter(z.player);
  z.area->Enter(z.player);  // already occupied
  EXPECT_EQ(z.triggered, 1);
  // The virtual hook and the callback list are separate outlets, and each has to fire once for an
  // entry.
  EXPECT_EQ(z.area->entered, 1);
  EXPECT_TRUE(z.area->OnEntered);

  z.area->Leave(z.player);
  z.area->Leave(z.player);  // already free
  EXPECT_EQ(z.exits, 1);
  EXPECT_EQ(z.area->exited, 1);
  EXPECT_FALSE(z.area->OnEntered);

  z.area->Enter(z.player);  // a new entry fires again
  EXPECT_EQ(z.triggered, 2);
}

TEST(TriggerArea, OneOccupancyBitNotACountAndKeptWhileSwitchedOff) {
  Zone z;
  GameObject& second = z.Tagged("Player2", "Player");
  z.area->Enter(z.player);
  z.area->Enter(second);  // ignored: already occupied
  z.area->Leave(second);  // the first tagged collider to leave frees the zone
  EXPECT_EQ(z.triggered, 1);
  EXPECT_EQ(z.exits, 1);

  // The first player never left, yet this entry is accepted because the second one's leave had
  // already cleared the flag.
  z.area->Enter(z.player);
  z.area->gameObject().SetActive(false);
  z.area->gameObject().SetActive(true);
  EXPECT_TRUE(z.area->OnEntered);
}

TEST(TriggerArea, WalkingThroughThePhysicsVolumeFiresOnceEachWay) {
  World world;
  GameObject& zoneObject = world.CreateObject("Zone");
  zoneObject.transform().SetPosition({0.0f, 1.0f, 5.0f});
  auto* box = zoneObject.AddComponent<BoxCollider>();
  // Centred at z = 5 with a side of 2, the box spans z from 4 to 6 and x from -1 to 1. Capsules of
  // radius 0.3 therefore overlap it while their centres are between about 3.7 and 6.3.
  box->size = Vec3(2.0f);
  box->isTrigger = true;
  auto* area = zoneObject.AddComponent<TriggerArea>();
  area->boxCollider = box;
  int triggered = 0, exits = 0;
  area->Triggered.Add([&] { ++triggered; });
  area->Exit.Add([&] { ++exits; });

  auto walker = [&](const char* name, const char* tag, float x) -> Rigidbody& {
    GameObject& g = world.CreateObject(name);
    g.SetTag(tag);
    g.transform().SetPosition({x, 0.0f, 0.0f});
    auto* capsule = g.AddComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    capsule->center = Vec3(0.0f, 0.9f, 0.0f);
    auto* rb = g.AddComponent<Rigidbody>();
    // There is no floor in this world, so gravity is off and the height is frozen to keep the
    // walkers level with the box.
    rb->SetUseGravity(false);
    rb->SetConstraints(Rigidbody::FREEZE_POSITION_Y | Rigidbody::FREEZE_ROTATION);
    return *rb;
  };
  // The walkers are 0.8 apart and their radii add up to 0.6, so they pass through side by side
  // without pushing each other.
  Rigidbody& player = walker("Player", "Player", -0.4f);
  Rigidbody& inmate = walker("Inmate", "Untagged", 0.4f);
  bool occupiedMidway = false;
  for (int i = 0; i < 150; ++i) {
    // Set again before each step to hold the speed: 4 units a second for 0.02 s is 0.08 a step, so
    // 150 steps cover about 12 units, well past the far side.
    player.SetVelocity({0.0f, 0.0f, 4.0f});
    inmate.SetVelocity({0.0f, 0.0f, 4.0f});
    world.Step(0.02f);
    if (i == 62) occupiedMidway = area->OnEntered;  // z = 5, the zone's centre
  }
  EXPECT_TRUE(occupiedMidway);
  ASSERT_GT(player.transform().position().z, 8.0f);
  // Both bodies crossed the box, but only the tagged one may count, so a total of two would mean
  // that the tag filter was skipped.
  EXPECT_EQ(triggered, 1);
  EXPECT_EQ(exits, 1);
  EXPECT_FALSE(area->OnEntered);
}

TEST(TriggerArea, CustomTagFilter) {
  Zone z;
  // The new tag replaces the old one instead of adding to it, so the player no longer triggers the
  // zone.
  z.area->v_TriggerTag = "Untagged";
  z.area->Enter(z.player);
  EXPECT_EQ(z.triggered, 0);
  z.area->Enter(z.other);
  EXPECT_EQ(z.triggered, 1);
}

TEST(Entitie, ReceiverAndGoalReachTheOverridesAndDefaultsDoNothing) {
  struct Station : Entitie {
    int received = 0, goals = 0;
    void OnItemRecieved(Items*) override { ++received; }
    void OnGoal() override { ++goals; }
  };
  World world;
  auto* station = world.CreateObject("Station").AddComponent<Station>();
  // Called through the two interfaces, as a caller that doesn't know the concrete station would do
  // it.
  IReceiver& receiver = *station;
  IBasketGoal& hoop = *station;
  receiver.Receiver(nullptr);
  hoop.Goal();
  EXPECT_EQ(station->received, 1);
  EXPECT_EQ(station->goals, 1);

  auto* plain = world.CreateObject("Plain").AddComponent<Entitie>();
  plain->Receiver(nullptr);  // accepted, nothing happens
  EXPECT_FALSE(plain->IsBusy());
}

TEST(AnimationEventRelay, ForwardsEachNamedEventToItsList) {
  World world;
  GameObject& model = world.CreateObject("Model");
  auto* relay = model.AddComponent<AnimationEventRelay>();
  auto* probe = world.CreateObject("Probe").AddComponent<test::Probe>();
  const MethodInfo* poke = test::Probe::StaticType().FindMethod("Poke");
  ASSERT_NE(poke, nullptr);
  // Every list pokes the same probe, so its counter gives the total number of lists that fired.
  auto bind = [&](ActionList& list) { list.Add(Action{probe->handle(), poke, {}}); };
  bind(relay->Event);
  bind(relay->Trigger1Event);
  bind(relay->OnWalking);
  bind(relay->OnRunning);
  bind(relay->OnAnimationEnd);
  // The array must be sized before slot 1 is bound; slot 0 stays empty for the last check.
  relay->EventsIndex.resize(2);
  bind(relay->EventsIndex[1]);

  int punches = 0, ends = 0, indexed = -1;
  relay->Punch.Add([&](int count) { punches += count; });
  relay->AnimationEnded.Add([&] { ++ends; });
  relay->IndexedEvent.Add([&](int i) { indexed = i; });

  // Called by name, as the animation clips do.
  for (const char* name : {"OnEvent", "Trigger1", "Walking", "Running", "OnAnimationEnded"})
    EXPECT_EQ(SendMessage(model, name), 1) << name;
  Arg index;
  index.i = 1;
  SendMessage(model, "OnEventsIndex", index);
  Arg hits;
  hits.i = 3;
  SendMessage(model, "OnPunch", hits);

  // Five events sent by name plus the indexed one make six; the punch goes only to its own
  // callback, with its count of 3.
  EXPECT_EQ(probe->counter, 6);
  EXPECT_EQ(punches, 3);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(indexed, 1);

  relay->EventsIndex[0].Invoke();  // an empty list does nothing
  EXPECT_EQ(probe->counter, 6);
}

TEST(AnimationEventRelay, AnIndexOutsideTheArrayIsReportedNotRead) {
  World world;
  GameObject& model = world.CreateObject("Thrower");
  auto* relay = model.AddComponent<AnimationEventRelay>();
  relay->EventsIndex.resize(1);
  LogCapture log;
  // With one slot, only index 0 is valid. One index past the end and one negative each have to log
  // a single line naming the object.
  relay->OnEventsIndex(4);
  relay->OnEventsIndex(-1);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.Contains("'Thrower'"));
  EXPECT_TRUE(log.Contains("index 4"));
}

}  // namespace
}  // namespace cb
