// Police: the sight test and its floor marker, chases that start only on a punching player and time
// out, the catch that busts the player, and service visits with their reach threshold.
#include <gtest/gtest.h>

#include <cmath>

#include "characters/CharactersFixture.h"
#include "characters/Police.h"
#include "characters/PrisonsP.h"
#include "characters/RadarCone.h"
#include "flow/GameSounds.h"
#include "flow/UIManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/visual/MeshRenderer.h"
#include "stations/S_PassiveIncomeRoom.h"

namespace cb {
namespace {

using test::CharactersWorld;
using test::Flat;

// Positive degrees turn from +z towards +x: 4.9 at 30 degrees is about (2.45, 0, 4.24).
Vec3 Ahead(float distance, float degreesOff) {
  const float a = degreesOff * math::DEG2RAD;
  return Vec3(std::sin(a) * distance, 0.0f, std::cos(a) * distance);
}

TEST(Police, SightReachesJustUnderDetectRaduisInsideAConeOfAbout25Degrees) {
  struct Case {
    const char* what;
    Vec3 player;
    bool seen;
  };
  // The 35 passed below is not the cone's angle in degrees: it gives a half angle of 25.35, which
  // is why 25 degrees off is seen and 30 is not. The last player is only about 1.12 away but 63
  // degrees above straight ahead, so his height alone takes him out of the cone.
  const Case cases[] = {
      {"4.9 straight ahead", Ahead(4.9f, 0.0f), true},
      {"4.9 at 25 degrees off", Ahead(4.9f, 25.0f), true},
      {"4.9 at 30 degrees off", Ahead(4.9f, 30.0f), false},
      {"4.9 at 30 degrees to the other side", Ahead(4.9f, -30.0f), false},
      {"5.1 straight ahead", Ahead(5.1f, 0.0f), false},
      {"4.9 behind", Ahead(4.9f, 180.0f), false},
      {"0.5 ahead and 1 higher", Vec3(0.0f, 1.0f, 0.5f), false},  // the angle is taken in 3D
  };
  for (const Case& c : cases)
    EXPECT_EQ(Police::InSight(Vec3(0.0f), math::Forward(), c.player, 5.0f, 35.0f), c.seen) << c.what;
  EXPECT_NEAR(Police::ConeHalfAngleDegrees(35.0f), 25.35f, 0.01f);
}

TEST(Police, TheRadarMarkerCoversExactlyWhatTheSightTestSees) {
  CharactersWorld w;
  w.Point(Vec3(0.0f), 0);
  Police& officer = w.Walker<Police>(Vec3(0.0f), [](Police& p) { p.detectRaduis = 4.0f; });
  GameObject& radar = w.world.CreateObject("radar", &officer.transform());
  RadarCone* cone = radar.AddComponent<RadarCone>();
  // The cone is given no officer here; the first step must let it find the one it hangs under.
  w.Step();
  ASSERT_EQ(cone->police.Get(), &officer);
  std::vector<MeshRenderer*> wedges;
  radar.GetComponents(wedges);
  ASSERT_EQ(wedges.size(), static_cast<std::size_t>(cone->slices));

  for (float angle : {35.0f, 2.0f}) {  // the default and a cone wider than a right angle
    officer.detectAngle = angle;
    w.Step();
    const float half = Police::ConeHalfAngleDegrees(angle);
    // The fan's outer corners lie on the sight circle, from one edge of the cone to the other.
    for (int i = 0; i <= cone->slices; ++i)
      EXPECT_NEAR(glm::length(Vec2(cone->CornerLocal(i).x, cone->CornerLocal(i).z)), 4.0f, 1e-4f);
    const Vec3 edge = cone->CornerLocal(0);
    EXPECT_NEAR(std::atan2(edge.x, edge.z) * math::RAD2DEG, -half, 1e-3f);
    // Every wedge's far corners, drawn, sit where the test turns from seen to unseen.
    for (const MeshRenderer* m : wedges) {
      const Mat4 local = math::TRS(m->center, math::Euler(m->rotation), m->size);
      for (float x : {-0.5f, 0.5f}) {
        const Vec3 corner = Vec3(local * Vec4(x, 0.0f, 0.5f, 1.0f));
        const Vec3 flat(corner.x, 0.0f, corner.z);
        EXPECT_NEAR(glm::length(flat), 4.0f, 1e-3f);
        // Scaled to about 4.004, the corner is past the radius of 4 despite rounding, so it must
        // be unseen whatever its angle.
        EXPECT_FALSE(Police::InSight(Vec3(0.0f), math::Forward(), flat * 1.001f, 4.0f, angle));
      }
      // The middle of the far edge lies on the chord between two corners, a little inside the
      // circle, so it is seen.
      const Vec3 middle = Vec3(local * Vec4(0.0f, 0.0f, 0.5f, 1.0f));
      EXPECT_TRUE(Police::InSight(Vec3(0.0f), math::Forward(), Vec3(middle.x, 0.0f, middle.z), 4.0f, angle));
    }
    // At 3.9 and 3.0 the distance passes, so these two points, 0.2 degrees either side of the
    // edge, are decided by the angle alone.
    const float in = (half - 0.2f) * math::DEG2RAD;
    EXPECT_TRUE(Police::InSight(Vec3(0.0f), math::Forward(), Vec3(std::sin(in), 0.0f, std::cos(in)) * 3.9f, 4.0f, angle))
        << "just inside the drawn edge is seen";
    const float a = (half + 0.2f) * math::DEG2RAD;
    EXPECT_FALSE(Police::InSight(Vec3(0.0f), math::Forward(), Vec3(std::sin(a), 0.0f, std::cos(a)) * 3.0f, 4.0f, angle))
        << "just past the drawn edge is unseen";
  }
}

struct BeatWorld : CharactersWorld {
  // This initializer runs after the CharactersWorld base is built and before the constructor body,
  // so the controller that FightingPlayer hands to the animator exists, and the player is there
  // before the officer.
  Player& player = FightingPlayer(Vec3(0.0f, 0.0f, 3.0f), 0, false);
  UIManager* ui = nullptr;
  GameObject* busted = nullptr;
  Police* officer = nullptr;
  GameObject* radar = nullptr;
  GameObject* angry = nullptr;

  BeatWorld() {
    Point(Vec3(0.0f, 0.0f, -5.0f), 0, 0.5f);
    world.BeginConstruction();
    GameObject& u = world.CreateObject("ui");
    busted = &world.CreateObject("busted", &u.transform());
    busted->SetActive(false);
    ui = u.AddComponent<UIManager>();
    ui->BustedPanel = busted;
    world.EndConstruction();
    // The officer gets his radar and emoji before he wakes. A service time of 1000 s keeps him
    // from leaving for a toilet during a test, and StopMoving keeps him at the origin, 3 units
    // from the player.
    officer = &Walker<Police>(Vec3(0.0f), [&](Police& p) {
      radar = &world.CreateObject("radar", &p.transform());
      angry = &world.CreateObject("angry", &p.transform());
      p.Radar = radar;
      p.AngryEmoji = angry;
      p.ServiceRoomTime = Vec2(1000.0f, 1000.0f);
      p.StopMoving();
    });
    for (int i = 0; i < 5; ++i) player.m_inventory->AddNewItem(*templates[0]);
    Step();
    player.StartMoving();
  }
};

TEST(Police, APlayerInSightStartsAChaseOnlyWhilePunchingAndAChaseEndsAfterSixSeconds) {
  BeatWorld w;
  Police& p = *w.officer;
  w.Seconds(0.5f);
  EXPECT_FALSE(p.IsPunched) << "seen, but not punching";

  w.player.IsFighting = true;
  w.Step();
  ASSERT_TRUE(p.IsPunched);
  EXPECT_TRUE(w.angry->activeSelf());
  EXPECT_FALSE(w.radar->activeSelf());
  w.player.IsFighting = false;

  // The player stands beyond reach: the chase runs out of time and the officer walks on from there.
  w.player.transform().SetPosition(Vec3(0.0f, 0.0f, 9.0f));
  // So slow an officer can't close the 9 units, so the chase ends by time and not by a catch.
  p.RunSpeed = 0.1f;
  // These 354 steps and the one that began the chase stay just under six seconds; the 0.2 s below
  // go past it.
  w.Seconds(5.9f);
  EXPECT_TRUE(p.IsPunched);
  EXPECT_FALSE(p.IsWalking);
  w.Seconds(0.2f);
  EXPECT_FALSE(p.IsPunched);
  EXPECT_FALSE(w.angry->activeSelf());
  EXPECT_TRUE(w.radar->activeSelf());
  EXPECT_LT(Flat(p.WorldDestination, Vec3(0.0f, 0.0f, 9.0f)), 0.01f) << "heads for where the player was";
  EXPECT_TRUE(w.player.ControleActive);
}

TEST(Police, ACatchStepsBackBustsThePlayerAndOnlyTheRestartLetsBothGoOn) {
  BeatWorld w;
  Police& p = *w.officer;
  w.player.IsFighting = true;
  w.player.transform().SetPosition(Vec3(0.0f, 0.0f, 2.0f));
  w.Step();
  ASSERT_TRUE(p.IsPunched);
  // Two positions are needed: at 2.0 he is seen and the chase starts, and at 0.9 he is within
  // reach on the next step.
  w.player.transform().SetPosition(Vec3(0.0f, 0.0f, 0.9f));
  const Vec3 before = p.transform().position();
  w.Step();
  EXPECT_FALSE(p.IsPunched);
  EXPECT_NEAR(p.transform().position().z, before.z - 0.5f, 0.05f) << "half a unit back from the player";
  EXPECT_TRUE(p.OnStop);
  EXPECT_TRUE(w.radar->activeSelf());

  Player& player = w.player;
  EXPECT_FALSE(player.ControleActive);
  EXPECT_FALSE(player.isMoving);
  EXPECT_FALSE(player.IsFighting);
  EXPECT_EQ(player.bustedPolice.Get(), &p);
  w.Step();
  EXPECT_EQ(player.CheckBalance(0, true), -1) << "the carried soap is gone";
  EXPECT_GT(player.transform().forward().z, 0.99f) << "back turned to the officer behind him";
  EXPECT_FALSE(w.busted->activeSelf());
  // With the step above this makes about 1.07 s, just past the panel's delay of a second.
  w.Seconds(1.05f);
  EXPECT_TRUE(w.busted->activeSelf()) << "the busted panel a second later";
  w.Seconds(3.0f);
  EXPECT_TRUE(p.OnStop);
  EXPECT_FALSE(player.ControleActive);

  player.Restart();
  EXPECT_TRUE(player.ControleActive);
  EXPECT_TRUE(player.isMoving);
  EXPECT_FALSE(p.OnStop);
  EXPECT_FALSE(w.busted->activeSelf());
}

TEST(Police, AServiceVisitUsesATighterReachAndGivesTheOldOneBack) {
  BeatWorld w;
  Police& p = *w.officer;
  w.player.transform().SetPosition(Vec3(8.0f, 0.0f, -8.0f));
  GameObject& g = w.world.CreateObject("toilet");
  g.transform().SetPosition(Vec3(-6.0f, 0.0f, 6.0f));
  auto* room = g.AddComponent<S_PassiveIncomeRoom>();
  room->generateRate = 1.0f;
  p.ReachedThreshold = 0.6f;
  // The interval is cut to 0.1 s and its clock set to zero, so 0.2 s is enough to send him off, in
  // place of the 1000 s from BeatWorld.
  p.m_ServiceRoomTime = 0.1f;
  p.serviceTime = 0.0f;
  w.Seconds(0.2f);
  ASSERT_TRUE(p.IsOnService);
  EXPECT_FLOAT_EQ(p.ReachedThreshold, 0.35f);
  EXPECT_FALSE(w.radar->activeSelf());

  w.player.IsFighting = true;  // in the open, but he is on his way to the toilet
  // Two units straight ahead is well inside the cone, so only the service visit can hold the chase
  // back.
  w.player.transform().SetPosition(p.transform().position() + p.transform().forward() * 2.0f);
  w.Step();
  EXPECT_FALSE(p.IsPunched);
  w.player.IsFighting = false;
  w.player.transform().SetPosition(Vec3(8.0f, 0.0f, -8.0f));

  bool used = false;
  for (int i = 0; i < 60 * 20 && !used; ++i) {
    w.Step();
    used = room->startUsing;
  }
  ASSERT_TRUE(used);
  EXPECT_LT(Flat(p.transform().position(), g.transform().position()), 0.35f);
  // 1.1 s outlasts the room's generateRate of 1 s, after which the visit is over and the threshold
  // restored.
  w.Seconds(1.1f);
  EXPECT_FALSE(p.IsOnService);
  EXPECT_FLOAT_EQ(p.ReachedThreshold, 0.6f);
  EXPECT_TRUE(w.radar->activeSelf());
  EXPECT_FALSE(p.OnStop);
}


TEST(Police, ASecondChaserReachingABustedPlayerWalksOnAndTheHeldPrisonerIsLetGo) {
  BeatWorld w;
  Police& first = *w.officer;
  Police& second = w.Walker<Police>(Vec3(1.5f, 0.0f, 0.0f), [](Police& p) {
    p.ServiceRoomTime = Vec2(1000.0f, 1000.0f);
    p.StopMoving();
  });
  PrisonsP& prisoner = w.Walker<PrisonsP>(Vec3(0.0f, 0.0f, 3.8f), [](PrisonsP& p) { p.StopMoving(); });
  // The focus and the grab are set directly instead of waiting for the player's own search, so he
  // already holds the prisoner when the bust comes.
  w.player.FocusEntities = &prisoner;
  w.player.DoEntitieAction(&prisoner);
  ASSERT_TRUE(prisoner.IsPunched);
  w.player.IsFighting = true;
  w.Step();
  ASSERT_TRUE(first.IsPunched);
  // The flag is set directly, as he just misses the player himself: from x 1.5 the player at z 3
  // is 26.6 degrees off, outside the 25.35 degree cone.
  second.IsPunched = true;  // he saw it too
  second.chaseTime = 0.0f;

  // This is 0.76 from the first officer and 0.85 from the second. The first makes the bust; the
  // second finds the player already taken and must drop his chase without stopping.
  w.player.transform().SetPosition(Vec3(0.7f, 0.0f, 0.3f));  // within reach of both
  w.Step(2);
  EXPECT_EQ(w.player.bustedPolice.Get(), &first);
  EXPECT_TRUE(first.OnStop);
  EXPECT_FALSE(second.IsPunched);
  EXPECT_FALSE(second.OnStop) << "the second one walks on";
  EXPECT_FALSE(prisoner.IsPunched) << "a busted player lets go";
  EXPECT_EQ(w.player.FocusEntities.Get(), nullptr);

  w.Seconds(1.1f);
  w.player.Restart();
  EXPECT_FALSE(first.OnStop) << "the officer who made the bust walks again";
}

TEST(Police, TheChaseIsHeardAsAWhistleAndTheCatchAsTheBust) {
  BeatWorld w;
  auto out = std::make_unique<RecordingAudio>();
  // Taken before the move: the World owns the recorder from then on, and the reference still
  // points at it.
  RecordingAudio& heard = *out;
  w.world.SetAudio(std::move(out));
  w.player.IsFighting = true;
  w.player.transform().SetPosition(Vec3(0.0f, 0.0f, 2.0f));
  w.Step();
  w.player.transform().SetPosition(Vec3(0.0f, 0.0f, 0.9f));
  w.Seconds(2.0f);
  AudioSystem& audio = w.world.GetSystem<AudioSystem>();
  std::vector<int> sounds;
  for (const auto& v : heard.voices) sounds.push_back(v.sound);
  // The whole list is compared, so a whistle repeated during the chase or any third sound fails,
  // as does the wrong order.
  EXPECT_EQ(sounds, (std::vector<int>{audio.FindSound(sounds::Name(Sfx::Whistle)), audio.FindSound(sounds::Name(Sfx::Bust))}));
}

}  // namespace
}  // namespace cb
