// The player's fight: the focus search and its leaving margin, grabbing and punching a prisoner through
// the animation relay's hit counts, and the attack variants by strength.
#include <gtest/gtest.h>

#include <set>

#include "characters/CharactersFixture.h"
#include "camera/CameraManager.h"
#include "characters/PrisonsP.h"
#include "platform/physics/Rigidbody.h"

namespace cb {

// A kind of prisoner of its own: the player focuses it like any entity and never grabs or punches it.
class TamePrisoner : public PrisonsP {
  CB_COMPONENT(TamePrisoner, PrisonsP)
 public:
  int focused = 0;
  // Replaces the prisoner's own reaction without calling it, so being focused leaves no trace but
  // the count.
  void OnFocused(Entitie*) override { ++focused; }
};
CB_DEFINE_COMPONENT(TamePrisoner)
void TamePrisoner::Reflect(TypeBuilder<TamePrisoner>&) {}

namespace {

using test::CharactersWorld;
using test::PRISONER_LAYER;

// A station-like entity on the focus layer that writes down being focused and left.
struct Desk : Entitie {
  // Counts rather than flags, so a test can tell one focus from a repeated one.
  int focused = 0, left = 0;
  void OnFocused(Entitie*) override { ++focused; }
  void OnLeaved() override { ++left; }
};

// The player stands at the origin, so the x a test gives to a prisoner or desk is also its
// distance from the player.
struct FightWorld : CharactersWorld {
  Player& player = FightingPlayer(Vec3(0.0f));

  // The setup gives the prisoner soap as its item and stops it, so that it stays at the distance
  // the test chose.
  PrisonsP& Prisoner(Vec3 at) {
    return Walker<PrisonsP>(at, [this](PrisonsP& p) {
      p.itemPref = soapPickup;
      p.StopMoving();
    });
  }
  // Layer, position, trigger collider and component are all in place before construction ends, so
  // the desk enters the running world complete.
  Desk& MakeDesk(Vec3 at) {
    world.BeginConstruction();
    GameObject& g = world.CreateObject("desk");
    g.SetLayer(PRISONER_LAYER);
    g.transform().SetPosition(at);
    g.AddComponent<SphereCollider>()->isTrigger = true;
    Desk* d = g.AddComponent<Desk>();
    world.EndConstruction();
    return *d;
  }
};

// The focus search alone starts the grab: it marks the prisoner as punched, turns the player to it
// and sets the animator's flag. The hits come separately, through the relay that the animation
// would call, and the test calls it by hand.
TEST(PlayerFight, AStandingPlayerGrabsAPrisonerInReachAndEachRelayedHitCountsOnce) {
  FightWorld w;
  w.Point(Vec3(0.0f), 0);
  PrisonsP& p = w.Prisoner(Vec3(1.5f, 0.0f, 0.0f));
  w.player.Strongnes = 2.0f;  // one soap a hit against the default toughness
  w.Seconds(0.25f);           // one focus search
  ASSERT_EQ(w.player.FocusEntities.Get(), &p);
  EXPECT_TRUE(p.IsPunched);
  EXPECT_EQ(p.PunchedFrom.Get(), &w.player);
  EXPECT_TRUE(w.player.animator->GetBool("Punch"));
  EXPECT_GT(w.player.direction.x, 0.99f);
  EXPECT_FALSE(w.player.IsFighting) << "fighting starts with the first hit";

  AnimationEventRelay& relay = *w.player.animationEventRelay;
  struct Case {
    int count;
    int hits;
  };
  // A count of 0 still lands one hit, as 1 does, while 3 lands three. Soaps from earlier cases may
  // still be about, so each case measures the difference from its own starting count.
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
    const int before = w.Alive();
    relay.OnPunch(c.count);
    EXPECT_EQ(w.Alive() - before, c.hits) << "OnPunch(" << c.count << ")";
  }
  EXPECT_TRUE(w.player.IsFighting);

  // Hits land only on a focused prisoner.
  w.player.DoLeavingAction(&p);
  // DoLeavingAction ends the grab on both sides; the test clears the focus itself, so that the
  // OnPunch below finds no target.
  w.player.FocusEntities = nullptr;
  EXPECT_FALSE(p.IsPunched);
  EXPECT_FALSE(w.player.IsFighting);
  EXPECT_FALSE(w.player.animator->GetBool("Punch"));
  const int before = w.Alive();
  relay.OnPunch(3);
  EXPECT_EQ(w.Alive(), before);
}

// A focus is taken at 1.8, kept at 2.9 and dropped at 3.1. The wider leaving distance keeps the
// focus from flickering when an entity hovers at the edge of reach.
TEST(PlayerFight, AFocusStaysWithinRaduisPlusOneEvenWithAnotherEntityNearer) {
  FightWorld w;
  Desk& desk = w.MakeDesk(Vec3(1.8f, 0.0f, 0.0f));
  w.Seconds(0.25f);
  ASSERT_EQ(w.player.FocusEntities.Get(), &desk);
  EXPECT_EQ(desk.focused, 1);

  // The desk moves away to 2.9 (inside Raduis + 1) while a second one stands right by the player.
  Desk& nearer = w.MakeDesk(Vec3(0.5f, 0.0f, 0.0f));
  desk.transform().SetPosition(Vec3(2.9f, 0.0f, 0.0f));
  // Long enough for several searches, as 0.25 s already covers one, so the nearer desk is passed
  // over repeatedly.
  w.Seconds(1.0f);
  EXPECT_EQ(w.player.FocusEntities.Get(), &desk);
  EXPECT_EQ(nearer.focused, 0);
  EXPECT_EQ(desk.left, 0);

  desk.transform().SetPosition(Vec3(3.1f, 0.0f, 0.0f));
  // Leaving and choosing take separate searches: this one drops the far desk and ends with no
  // focus, and only the next one picks the desk in reach.
  w.Seconds(0.25f);
  EXPECT_EQ(desk.left, 1);
  EXPECT_EQ(w.player.FocusEntities.Get(), nullptr);
  w.Seconds(0.25f);
  EXPECT_EQ(w.player.FocusEntities.Get(), &nearer) << "the next search takes the one in reach";
}

// Two separate reasons keep a prisoner from being focused: hold progress above zero, and being on
// service. The first is shown to pass with time, the second to hold while the flag is set.
TEST(PlayerFight, BusyPrisonersAndPrisonersOnServiceAreNotGrabbed) {
  FightWorld w;
  PrisonsP& p = w.Prisoner(Vec3(1.0f, 0.0f, 0.0f));
  p.m_ServiceRoomTime = 1000.0f;
  p.robedTime = 0.5f;  // hold progress still fading
  w.Seconds(0.25f);
  EXPECT_EQ(w.player.FocusEntities.Get(), nullptr);
  w.Seconds(1.0f);     // faded
  EXPECT_EQ(w.player.FocusEntities.Get(), &p);
  // Let go by hand, since a prisoner already in focus would not show whether a new search refuses
  // it.
  w.player.DoLeavingAction(&p);
  w.player.FocusEntities = nullptr;
  p.IsOnService = true;
  // Zeroed so that the service flag is the only thing left that can refuse the focus.
  p.robedTime = 0.0f;
  w.Seconds(0.5f);
  EXPECT_EQ(w.player.FocusEntities.Get(), nullptr);
}

// Same distance and same soap as the plain prisoner that is grabbed in the first test, so only the
// derived type can account for the difference.
TEST(PlayerFight, AKindDerivedFromThePrisonerIsFocusedButNeverGrabbedOrPunched) {
  FightWorld w;
  auto& tame = w.Walker<TamePrisoner>(Vec3(1.5f, 0.0f, 0.0f), [&w](TamePrisoner& p) {
    p.itemPref = w.soapPickup;
    p.StopMoving();
  });
  w.Seconds(0.25f);
  ASSERT_EQ(w.player.FocusEntities.Get(), &tame);
  EXPECT_EQ(tame.focused, 1);
  EXPECT_FALSE(tame.IsPunched);
  EXPECT_FALSE(w.player.animator->GetBool("Punch"));
  const int before = w.Alive();
  w.player.animationEventRelay->OnPunch(3);
  EXPECT_EQ(w.Alive(), before) << "no soap bursts out of it";
  EXPECT_FALSE(w.player.IsFighting);
}

// Strength 3 still gives only variant 0, while 8 opens all four. The sets must match exactly, so a
// variant that should not appear fails the case just as a missing one does.
TEST(PlayerFight, AttackVariantsGrowWithStrength) {
  struct Case {
    float strength;
    std::set<int> variants;
  };
  for (const Case& c : {Case{1.0f, {0}}, Case{3.0f, {0}}, Case{8.0f, {0, 1, 2, 3}}}) {
    FightWorld w;
    w.player.Strongnes = c.strength;
    std::set<int> seen;
    // The variant is drawn at each animation end; 200 draws leave hardly any chance that an
    // allowed one is missed.
    for (int i = 0; i < 200; ++i) {
      w.player.animationEventRelay->OnAnimationEnded();
      seen.insert(w.player.animator->GetInteger("AttackType"));
    }
    EXPECT_EQ(seen, c.variants) << "strength " << c.strength;
  }
}


TEST(PlayerFight, WalkingOffLetsGoAndStopsPunchingAtOnceBeforeTheNextSearch) {
  CharactersWorld w;
  CameraManager* rig = w.world.CreateObject("Rig").AddComponent<CameraManager>();
  rig->PositionsIndexs.push_back(&w.world.CreateObject("Preset0", &rig->transform()).transform());
  Player& player = w.FightingPlayer(Vec3(0.0f));
  auto* capsule = player.gameObject().AddComponent<CapsuleCollider>();
  capsule->center = Vec3(0.0f, 0.9f, 0.0f);
  auto* body = player.gameObject().AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  player._rigd = body;
  player.cameraManager = rig;
  w.world.touch().SetScreenSize({1080.0f, 1920.0f});
  PrisonsP& p = w.Walker<PrisonsP>(Vec3(1.2f, 0.0f, 0.0f), [&](PrisonsP& q) { q.StopMoving(); });
  player.StartMoving();
  // With so long an interval no timed search can fall within the 30 frames below, so the release
  // has to come from walking itself.
  player.CheckRate = 100.0f;  // no timed search: only the one when he stops
  player.CheckUpdate();
  ASSERT_EQ(player.FocusEntities.Get(), &p);
  // Fighting starts with the first hit, so without this there would be no fight for the walk to
  // end.
  player.animationEventRelay->OnPunch(1);
  ASSERT_TRUE(player.IsFighting);

  w.world.touch().QueueDown(0, {540.0f, 800.0f});
  w.world.touch().QueueMove(0, {540.0f, 1800.0f});
  bool walking = false;
  // Stops on the first walking frame, so the checks below see the state of that very frame and not
  // of a later one.
  for (int i = 0; i < 30 && !walking; ++i) {
    w.Step();
    walking = player.IsWalking;
  }
  ASSERT_TRUE(walking);
  EXPECT_EQ(player.FocusEntities.Get(), nullptr);
  EXPECT_FALSE(player.IsFighting);
  EXPECT_FALSE(player.animator->GetBool("Punch"));
  EXPECT_EQ(player.direction, Vec3(0.0f));
  EXPECT_FALSE(p.IsPunched) << "let go in the same frame";
}

}  // namespace
}  // namespace cb
