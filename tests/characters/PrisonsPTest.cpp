// Prisoners: grabbed and held with a progress display, punched into soap, breaking free and walking
// off, taken again by a holder who stays, knocked down and getting up, and service-room visits.
#include <gtest/gtest.h>

#include "characters/CharactersFixture.h"
#include "characters/PrisonsP.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "stations/S_PassiveIncomeRoom.h"

namespace cb {
namespace {

using test::CharactersWorld;
using test::Flat;

// Records the break-free calls a holder gets.
struct Holder : Entitie {
  int released = 0;
  void OnReLeaved(Entitie*) override { ++released; }
};

// One prisoner with the full set of hold displays wired up. Label and bar hang under the progress
// object, so hiding that one object hides both.
struct PrisonWorld : CharactersWorld {
  PrisonsP* prisoner = nullptr;
  GameObject* progress = nullptr;
  GameObject* emoji = nullptr;
  UIText* label = nullptr;
  UIImage* bar = nullptr;

  // onService decides two things about the prisoner: whether he visits service rooms, and whether
  // he keeps his hold progress after being let go early.
  explicit PrisonWorld(bool onService = false) {
    Point(Vec3(0.0f), 0, 3.0f);
    prisoner = &Walker<PrisonsP>(Vec3(0.0f), [&](PrisonsP& p) {
      p.itemPref = soapPickup;
      p.DoOnService = onService;
      progress = &world.CreateObject("progress", &p.transform());
      emoji = &world.CreateObject("emoji", &p.transform());
      label = world.CreateObject("label", &progress->transform()).AddComponent<UIText>();
      bar = world.CreateObject("bar", &progress->transform()).AddComponent<UIImage>();
      p.punchProgression = progress;
      p.hangningEmoji = emoji;
      p.v_punchTextProgression = label;
      p.v_punchSLideProgression = bar;
    });
    Step();
  }
  Holder& MakeHolder(Vec3 at) {
    GameObject& g = world.CreateObject("holder");
    g.transform().SetPosition(at);
    return *g.AddComponent<Holder>();
  }
};

// Damage is strength divided by the toughness of 2, so strength 9 gives 9 / 2 = 4.5. Soap does not
// grow one for one with it: 2.5 still gives one and 4.5 gives two. Damage below one adds up over
// punches, 0.5 + 0.5 making the first soap on the second punch.
TEST(PrisonsP, EachPunchTurnsStrengthOverToughnessIntoSoap) {
  struct Case {
    const char* what;
    float strength;
    std::vector<int> soapsPerPunch;
  };
  const Case cases[] = {
      {"strength 2 against toughness 2: one soap a punch", 2.0f, {1, 1, 1}},
      {"strength 5: damage 2.5 gives one soap", 5.0f, {1, 1}},
      {"strength 9: damage 4.5 gives two", 9.0f, {2, 2}},
      {"strength 1: every second punch drops one", 1.0f, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    // A new world per case, because damage carried over from an earlier case would shift the punch
    // on which a soap drops.
    PrisonWorld w;
    for (std::size_t i = 0; i < c.soapsPerPunch.size(); ++i) {
      const int before = w.Alive();
      w.prisoner->GetPuniched(c.strength);
      EXPECT_EQ(w.Alive() - before, c.soapsPerPunch[i]) << c.what << ", punch " << i + 1;
    }
  }
}

TEST(PrisonsP, AHoldShowsItsProgressAndEndsInAWalkOffThatTellsTheHolder) {
  PrisonWorld w;
  Holder& holder = w.MakeHolder(Vec3(1.0f, 0.0f, 0.0f));
  PrisonsP& p = *w.prisoner;
  EXPECT_TRUE(p.SetIsPunched(true, &holder, &holder));
  EXPECT_TRUE(p.IsPunched);
  EXPECT_TRUE(p.OnStop) << "held still";
  EXPECT_TRUE(w.progress->activeSelf());
  EXPECT_FALSE(w.emoji->activeSelf());
  EXPECT_EQ(w.label->text, "0%");
  EXPECT_GT(p.direction.x, 0.99f) << "turns to face the holder";

  // A second holder is ignored.
  Holder& other = w.MakeHolder(Vec3(-1.0f, 0.0f, 0.0f));
  p.SetIsPunched(true, &other, &other);
  // A release names who lets go, so one from somebody other than the current holder changes
  // nothing.
  p.SetIsPunched(false, &other, nullptr);
  EXPECT_EQ(p.PunchedFrom.Get(), &holder);
  EXPECT_TRUE(p.IsPunched);

  // A hold takes 2 s, or 120 frames. 61 of them are just over half, which the label shows as 50%.
  w.Step(61);
  EXPECT_EQ(w.label->text, "50%");
  EXPECT_TRUE(p.IsBusy());
  // 61 + 58 = 119 frames, one short of the end. The next two steps go to 121, so float rounding in
  // the summed time cannot decide the result.
  w.Step(58);
  EXPECT_EQ(holder.released, 0);
  w.Step(2);  // the hold completes
  EXPECT_EQ(holder.released, 1);
  EXPECT_GE(w.bar->fillAmount, 1.0f);
  EXPECT_EQ(w.label->text.back(), '%');
  // The last frame may overshoot the 2 s, hence "at least 100". std::stoi stops reading at the
  // percent sign.
  EXPECT_GE(std::stoi(w.label->text), 100);
  EXPECT_TRUE(p.IsHangning);
  EXPECT_FALSE(p.OnStop) << "walks off";
  EXPECT_FALSE(w.progress->activeSelf());
  EXPECT_TRUE(w.emoji->activeSelf());
  EXPECT_FLOAT_EQ(p.hangoutTime, p.hangoutDelay);

  // The holder lets go during the walk-off (as a fighter does): released when it ends.
  p.SetIsPunched(false, &holder, nullptr);
  EXPECT_TRUE(p.IsPunched) << "the walk-off ends the hold";
  // Just over the walk-off's 5 s.
  w.Seconds(5.05f);
  EXPECT_FALSE(p.IsHangning);
  EXPECT_FALSE(p.IsPunched);
  EXPECT_FALSE(w.emoji->activeSelf());
  EXPECT_FALSE(w.progress->activeSelf());
}

// Unlike the holder above, the player does not let go during the walk-off, and that is what starts
// a second hold without a new action from him.
TEST(PrisonsP, APlayerWhoKeepsHimTakesHimAgainWhenTheWalkOffEnds) {
  PrisonWorld w;
  Player& player = w.FightingPlayer(Vec3(1.0f, 0.0f, 0.0f));
  PrisonsP& p = *w.prisoner;
  player.FocusEntities = &p;
  player.DoEntitieAction(&p);
  w.Seconds(2.1f);
  ASSERT_TRUE(p.IsHangning);
  EXPECT_FALSE(player.animator->GetBool("Punch")) << "the player stops punching at the break-free";
  // 2.1 + 5.0 = 7.1 s in total, against 2 s of hold and 5 s of walk-off, so the second hold is
  // about 0.1 s old.
  w.Seconds(5.0f);
  EXPECT_FALSE(p.IsHangning);
  EXPECT_TRUE(p.IsPunched);
  EXPECT_TRUE(w.progress->activeSelf());
  EXPECT_EQ(player.FocusEntities.Get(), &p);
  EXPECT_TRUE(player.animator->GetBool("Punch"));
}

TEST(PrisonsP, LetGoMidHoldHisProgressFadesAtHalfSpeedUnlessHeUsesServiceRooms) {
  for (bool onService : {false, true}) {
    PrisonWorld w(onService);
    Holder& holder = w.MakeHolder(Vec3(1.0f, 0.0f, 0.0f));
    PrisonsP& p = *w.prisoner;
    p.m_ServiceRoomTime = 1000.0f;  // no visit during the test
    p.SetIsPunched(true, &holder, &holder);
    w.Seconds(1.0f);
    p.SetIsPunched(false, &holder, nullptr);
    EXPECT_FALSE(p.IsPunched);
    EXPECT_FALSE(p.OnStop);
    // The tolerance leaves room for about one frame.
    EXPECT_NEAR(p.robedTime, 1.0f, 0.02f);
    // One second of progress fading at half speed lasts 2 s. After 1.9 s about 0.05 is left, and
    // 0.2 s later it is gone.
    w.Seconds(1.9f);
    EXPECT_EQ(p.IsBusy(), true) << "still fading, service " << onService;
    w.Seconds(0.2f);
    // With service rooms in use the progress does not fade, so he stays busy.
    EXPECT_EQ(p.IsBusy(), onService) << "faded out unless he keeps his progress, service " << onService;
  }
}

TEST(PrisonsP, AKnockDownDropsTwoSoapsAndHeGetsUpAfterTwoPointThreeFiveSeconds) {
  PrisonWorld w;
  PrisonsP& p = *w.prisoner;
  const int before = w.Alive();
  p.Fall();
  // The soaps drop inside Fall() itself; no step has run yet.
  EXPECT_EQ(w.Alive() - before, 2);
  EXPECT_TRUE(p.IsFall);
  EXPECT_TRUE(p.IsBusy());
  EXPECT_TRUE(p.OnStop);
  EXPECT_TRUE(w.emoji->activeSelf());
  // 2.3 s and then 2.4 s lie on either side of the 2.35 s he stays down.
  w.Seconds(2.3f);
  EXPECT_TRUE(p.IsFall);
  w.Seconds(0.1f);
  EXPECT_FALSE(p.IsFall);
  EXPECT_FALSE(p.OnStop);
  EXPECT_FALSE(w.emoji->activeSelf());
}

TEST(PrisonsP, RunsToAFreeServiceRoomUsesItAndWandersOn) {
  PrisonWorld w(true);
  GameObject& g = w.world.CreateObject("shower");
  g.transform().SetPosition(Vec3(6.0f, 0.0f, 6.0f));
  auto* room = g.AddComponent<S_PassiveIncomeRoom>();
  // Sets the length of one use to 1 s, which the wait of 1.1 s at the end covers.
  room->generateRate = 1.0f;
  PrisonsP& p = *w.prisoner;
  p.m_ServiceRoomTime = 0.5f;
  w.Seconds(0.6f);
  ASSERT_TRUE(p.IsOnService);
  // The room is reserved as soon as he sets out, before he gets there.
  EXPECT_TRUE(room->isOnRecerve);
  EXPECT_EQ(p.passiveIncomeRoom.Get(), room);
  EXPECT_FALSE(p.IsWalking) << "he runs";
  // The time to the next visit is set anew at the start of this one.
  EXPECT_GE(p.m_ServiceRoomTime, 5.0f);

  // He reaches the room (once his idle time is up, if he was idling) and uses it for one period.
  bool used = false;
  // Stops on the first frame of use, so that the wait below runs from there; 15 s is the limit for
  // idling and running.
  for (int i = 0; i < 60 * 15 && !used; ++i) {
    w.Step();
    used = room->startUsing;
  }
  ASSERT_TRUE(used);
  EXPECT_LT(Flat(p.transform().position(), g.transform().position()), p.ReachedThreshold);
  EXPECT_TRUE(p.OnStop);
  w.Seconds(1.1f);
  EXPECT_FALSE(p.IsOnService);
  EXPECT_FALSE(p.OnStop);
  // Both sides of the link are cleared: the room is free again and the prisoner has forgotten it.
  EXPECT_FALSE(room->isOnRecerve);
  EXPECT_EQ(p.passiveIncomeRoom.Get(), nullptr);
}

}  // namespace
}  // namespace cb
