// Breakable walls: damage stages, breaking, debris, the saved list of broken walls of a group, and the
// nearest-wall questions hired diggers ask.
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "camera/ArrowGuidPoint.h"
#include "camera/ArrowGuider.h"
#include "flow/GameSounds.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/data/Diagnostics.h"
#include "platform/data/SceneManager.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/Probe.h"
#include "walls/WallGroupGlobalManager.h"
#include "walls/WallsFixture.h"

namespace cb {
namespace {

using test::WallsWorld;

TEST(Wall, ShowsItsStagesByDamageDoneAndFallsOnTheHitPastTheLast) {
  struct Case {
    const char* what;
    int health, stages;
    std::vector<std::string> shown;  // after each hit that leaves the wall standing
  };
  const Case cases[] = {
      {"5 points, 3 stages", 5, 3, {"100", "010", "010", "001", "001"}},
      {"1 point, 1 stage", 1, 1, {"1"}},
      {"0 points falls at once", 0, 2, {}},
  };
  for (const Case& c : cases) {
    WallsWorld w;
    WallGroupGlobal& group = w.MakeGroup(Vec3(0.0f));
    WallHandler& wall = w.MakeWall(&group, Vec3(0.0f), c.health, c.stages);
    int hitEffects = 0;
    int told = 0;
    wall.OnWallDestroyed = [&] { ++told; };
    w.Frames(1);
    EXPECT_EQ(WallsWorld::Stages(wall), std::string(1, '1') + std::string(c.stages - 1, '0')) << c.what;
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      wall.HammerHit();
      ++hitEffects;
      EXPECT_EQ(WallsWorld::Stages(wall), c.shown[i]) << c.what << ", hit " << i + 1;
      EXPECT_FALSE(wall.isDestroyed) << c.what;
    }
    EXPECT_TRUE(wall.wallPartsCollider->enabled()) << c.what;
    EXPECT_FALSE(wall.wallPartsGFX->activeSelf()) << c.what;

    wall.HammerHit();  // the breaking hit
    EXPECT_TRUE(wall.isDestroyed) << c.what;
    EXPECT_EQ(wall.currentHealth, c.health - static_cast<int>(c.shown.size()) - 1) << c.what;
    EXPECT_EQ(WallsWorld::Stages(wall), std::string(c.stages, '0')) << c.what;
    EXPECT_TRUE(wall.wallPartsGFX->activeSelf()) << c.what;
    EXPECT_FALSE(wall.wallPartsCollider->enabled()) << c.what;
    EXPECT_EQ(told, 1) << c.what;
    EXPECT_EQ(group.wallDestroyedHandlers, std::vector<int>{0}) << c.what;
    EXPECT_TRUE(group.OnFirstHit) << c.what;

    // A broken wall takes no more hits: nothing changes and the group is not told.
    group.OnFirstHit = false;
    const int left = wall.currentHealth;
    wall.HammerHit();
    wall.DoDestroy();
    EXPECT_EQ(wall.currentHealth, left) << c.what;
    EXPECT_FALSE(group.OnFirstHit) << c.what;
    EXPECT_EQ(told, 1) << c.what;
    EXPECT_EQ(group.wallDestroyedHandlers.size(), 1u) << c.what;
  }
}

TEST(Wall, EachHammerHitIsHeardAndTheBreakingOneAlsoBreaks) {
  WallsWorld w;
  auto out = std::make_unique<RecordingAudio>();
  RecordingAudio& heard = *out;
  w.world.SetAudio(std::move(out));
  WallHandler& wall = w.MakeWall(&w.MakeGroup(Vec3(0.0f)), Vec3(0.0f), 2, 1);
  w.Frames(1);
  for (int i = 0; i < 5; ++i) {  // the third hit breaks it; the last two find it broken
    wall.HammerHit();
    w.Frames(12);
  }
  AudioSystem& audio = w.world.GetSystem<AudioSystem>();
  const int hit = audio.FindSound(sounds::Name(Sfx::HammerHit)), broke = audio.FindSound(sounds::Name(Sfx::WallBreak));
  std::vector<int> sounds;
  for (const auto& v : heard.voices) sounds.push_back(v.sound);
  EXPECT_EQ(sounds, (std::vector<int>{hit, hit, hit, broke}));
}

TEST(Wall, FirstHitHidesTheGroupsHintAndAFallenWallLeavesEveryQuery) {
  WallsWorld w;
  WallGroupGlobal& group = w.MakeGroup(Vec3(0.0f));
  WallHandler& wall = w.MakeWall(&group, Vec3(0.0f, 0.0f, 2.0f), 1, 1);
  w.Frames(1);
  EXPECT_TRUE(group.TUTO->activeSelf());
  wall.HammerHit();
  EXPECT_FALSE(group.TUTO->activeSelf());

  auto& physics = w.world.GetSystem<PhysicsWorld>();
  Collider* found[1] = {};
  const LayerMask walls{1u << test::WALL_LAYER};
  EXPECT_EQ(physics.OverlapSphere(Vec3(0.0f, 0.5f, 2.0f), 1.0f, found, 1, walls), 1);
  EXPECT_EQ(group.getCloseWall(&wall.transform()), &wall);
  wall.HammerHit();
  w.Frames(1);
  EXPECT_EQ(physics.OverlapSphere(Vec3(0.0f, 0.5f, 2.0f), 1.0f, found, 1, walls), 0);
  EXPECT_EQ(group.getCloseWall(&wall.transform()), nullptr);
}

TEST(WallDebris, KeepsItsSizeForTheDelayShrinksByTheCurveAndGoesAtOneTenth) {
  WallsWorld w;
  WallHandler& wall = w.MakeWall(nullptr, Vec3(0.0f), 1, 1);
  wall.ScaleOutDelay = 2.0f;
  wall.ScaleOutDuration = 1.0f;
  wall.ScaleOutAnimationCurve = Curve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
  w.Frames(1);
  Transform& debris = wall.wallPartsGFX->transform();
  Ref<GameObject> piece(&debris.GetChild(0)->gameObject());
  wall.DoDestroy();

  float smallest = 1.0f;
  float goneAt = -1.0f;
  for (int frame = 1; frame <= 240 && goneAt < 0.0f; ++frame) {
    w.Frames(1);
    const float t = frame * test::DT;
    if (!piece) {
      goneAt = t;
      break;
    }
    EXPECT_EQ(piece->transform().parent(), &wall.transform());  // hangs straight under the wall
    const float s = piece->transform().localScale().x;
    smallest = std::min(smallest, s);
    if (t <= 2.0f) {
      EXPECT_FLOAT_EQ(s, 0.5f) << "at " << t << " s";
    }
  }
  // Destroyed at the end of the first frame whose curve value is at or below 0.1: 2.9 s in.
  EXPECT_NEAR(goneAt, 2.9f + test::DT, 1.5f * test::DT);
  EXPECT_GE(smallest, 0.05f - 1e-6f);  // one tenth of its own 0.5

  // Under the default curve (a line from 0) debris vanishes on its first frame.
  WallHandler& plain = w.MakeWall(nullptr, Vec3(5.0f, 0.0f, 0.0f), 1, 1);
  w.Frames(1);
  Ref<GameObject> first(&plain.wallPartsGFX->transform().GetChild(0)->gameObject());
  plain.DoDestroy();
  w.Frames(2);
  EXPECT_FALSE(first);
}

// Knocks its wall down in its first Update: a break made by a component that runs after the group.
class Striker : public Component {
  CB_COMPONENT(Striker, Component)
 public:
  Ref<WallHandler> wall;
  void Update() override {
    if (WallHandler* w = wall.Get(); w && !w->isDestroyed) w->DoDestroy();
  }
};
inline const TypeInfo& Striker::StaticType() {
  static const TypeInfo& info = TypeRegistry::Define<Striker>("Striker");
  return info;
}
inline void Striker::Reflect(TypeBuilder<Striker>&) {}

// A game killed right after the frame of a break still finds the wall broken.
TEST(WallGroup, ABreakIsSavedInTheFrameItHappens) {
  WallsWorld w;
  WallGroupGlobal& group = w.MakeGroup(Vec3(0.0f), 51001, true);
  WallHandler& wall = w.MakeWall(&group, Vec3(0.0f), 1, 1);
  w.Frames(1);
  w.world.CreateObject("striker").AddComponent<Striker>()->wall = &wall;
  w.Frames(1);
  ASSERT_TRUE(wall.isDestroyed);
  EXPECT_EQ(w.world.store().GetString("WallGroup_51001", "(none)"), "0");
}

TEST(WallGroup, SavesBrokenWallsInBreakingOrderAndHidesThemAtTheNextStart) {
  WallsWorld first;
  WallGroupGlobal& group = first.MakeGroup(Vec3(0.0f), 51001, true);
  std::vector<WallHandler*> walls;
  for (int i = 0; i < 3; ++i) walls.push_back(&first.MakeWall(&group, Vec3(2.0f * i, 0.0f, 0.0f), 1, 1));
  first.Frames(1);
  walls[2]->DoDestroy();
  walls[0]->DoDestroy();
  walls[0]->DoDestroy();  // recorded once
  EXPECT_FALSE(first.world.store().HasKey("WallGroup_51001"));  // written in the next frame
  first.Frames(1);
  EXPECT_EQ(first.world.store().GetString("WallGroup_51001"), "2_0");

  WallsWorld second(test::CopyStore(first.world.store()));
  WallGroupGlobal& again = second.MakeGroup(Vec3(0.0f), 51001, true);
  std::vector<WallHandler*> rebuilt;
  for (int i = 0; i < 3; ++i) rebuilt.push_back(&second.MakeWall(&again, Vec3(2.0f * i, 0.0f, 0.0f), 1, 1));
  Ref<GameObject> gone0(&rebuilt[0]->gameObject());
  Ref<GameObject> gone2(&rebuilt[2]->gameObject());
  second.Frames(1);
  EXPECT_EQ(again.wallDestroyedHandlers, (std::vector<int>{2, 0}));
  EXPECT_FALSE(gone0->activeSelf());
  EXPECT_FALSE(gone2->activeSelf());
  EXPECT_FALSE(gone0->GetComponentInChildren<WallPart>(true)->gameObject().activeInHierarchy());  // no debris
  EXPECT_EQ(gone0->GetComponent<WallHandler>(), nullptr);  // the wall behaviour went at the end of the frame
  EXPECT_TRUE(rebuilt[1]->gameObject().activeSelf());
  EXPECT_FALSE(again.TUTO->activeSelf());
  EXPECT_EQ(again.getCloseWall(&gone0->transform()), rebuilt[1]);

  // The next break adds to the saved list.
  rebuilt[1]->DoDestroy();
  second.Frames(1);
  EXPECT_EQ(second.world.store().GetString("WallGroup_51001"), "2_0_1");
}

// OnWallBroken runs once per wall: as it breaks, and at the next start for each wall saved broken.
TEST(WallGroup, TellsOfEveryBrokenWallAsItBreaksAndAgainAtTheNextStart) {
  const auto poke = [](test::Probe& p) {
    Action a;
    a.target = p.handle();
    a.method = test::Probe::StaticType().FindMethod("Poke");
    return a;
  };
  WallsWorld first;
  WallGroupGlobal& group = first.MakeGroup(Vec3(0.0f), 51001, true);
  auto* told = first.world.CreateObject("told").AddComponent<test::Probe>();
  group.OnWallBroken.Add(poke(*told));
  std::vector<WallHandler*> walls;
  for (int i = 0; i < 3; ++i) walls.push_back(&first.MakeWall(&group, Vec3(2.0f * i, 0.0f, 0.0f), 2, 1));
  first.Frames(1);
  walls[1]->HammerHit();
  EXPECT_EQ(told->counter, 0) << "a hit alone breaks nothing";
  walls[1]->HammerHit();
  walls[1]->HammerHit();
  walls[1]->DoDestroy();  // already down: told once
  walls[2]->DoDestroy();
  EXPECT_EQ(told->counter, 2);
  first.Frames(1);

  WallsWorld second(test::CopyStore(first.world.store()));
  WallGroupGlobal& again = second.MakeGroup(Vec3(0.0f), 51001, true);
  auto* retold = second.world.CreateObject("told").AddComponent<test::Probe>();
  again.OnWallBroken.Add(poke(*retold));
  for (int i = 0; i < 3; ++i) second.MakeWall(&again, Vec3(2.0f * i, 0.0f, 0.0f), 2, 1);
  second.Frames(2);
  EXPECT_EQ(retold->counter, 2);
}

TEST(WallGroup, ADamagedSavedListLoadsWhatIsSoundAndSaysOnceWhatItSkipped) {
  struct Case {
    const char* saved;
    std::vector<int> loaded;
    bool logged;
  };
  const Case cases[] = {
      {"", {}, false},
      {"1", {1}, false},
      {"2_x_0", {2, 0}, true},
      {"1_1", {1}, true},                   // a repeat
      {"3_-1_0", {0}, true},                // no such positions
      {"_", {}, true},
      {"+1_ 2_0 ", {}, true},               // signs and spaces are not decimal numbers
      {"99999999999999999999_2", {2}, true},  // too large for a number
  };
  std::string huge;  // a long damaged value: read through, told in one short line
  for (int i = 0; i < 20000; ++i) huge += "1_";
  for (const Case& c : cases) {
    auto store = std::make_unique<MemoryStore>();
    store->SetString("WallGroup_51002", c.saved);
    LogCapture log;
    WallsWorld w(std::move(store));
    WallGroupGlobal& group = w.MakeGroup(Vec3(0.0f), 51002, true);
    for (int i = 0; i < 3; ++i) w.MakeWall(&group, Vec3(2.0f * i, 0.0f, 0.0f), 1, 1);
    w.Frames(2);
    EXPECT_EQ(group.wallDestroyedHandlers, c.loaded) << '"' << c.saved << '"';
    int lines = 0;
    for (const std::string& line : log.lines()) lines += line.find("WallGroup_51002") != std::string::npos;
    EXPECT_EQ(lines, c.logged ? 1 : 0) << '"' << c.saved << '"';
    EXPECT_EQ(w.world.store().GetString("WallGroup_51002"), c.saved) << "loading writes nothing";
  }
  auto store = std::make_unique<MemoryStore>();
  store->SetString("WallGroup_51002", huge);
  LogCapture log;
  WallsWorld w(std::move(store));
  WallGroupGlobal& group = w.MakeGroup(Vec3(0.0f), 51002, true);
  for (int i = 0; i < 3; ++i) w.MakeWall(&group, Vec3(2.0f * i, 0.0f, 0.0f), 1, 1);
  w.Frames(1);
  EXPECT_EQ(group.wallDestroyedHandlers, std::vector<int>{1});
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("WallGroup_51002: skipped 20000 "));
  EXPECT_LT(log.lines()[0].size(), 200u);
}

TEST(WallGroup, WithoutIdOrSaveNothingIsReadOrWritten) {
  for (const auto& [id, save] : {std::pair{0, true}, std::pair{51003, false}}) {
    auto store = std::make_unique<MemoryStore>();
    store->SetString("WallGroup_0", "0");
    store->SetString("WallGroup_51003", "0");
    WallsWorld w(std::move(store));
    WallGroupGlobal& group = w.MakeGroup(Vec3(0.0f), id, save);
    WallHandler& wall = w.MakeWall(&group, Vec3(0.0f), 1, 1);
    w.Frames(1);
    EXPECT_TRUE(wall.gameObject().activeSelf());
    wall.DoDestroy();
    w.Frames(1);
    EXPECT_EQ(w.world.store().GetString("WallGroup_0"), "0");
    EXPECT_EQ(w.world.store().GetString("WallGroup_51003"), "0");
  }
}

TEST(WallGroups, TheNearestGroupAloneAnswersWhichWallIsNext) {
  WallsWorld w;
  EXPECT_EQ(WallGroupGlobalManager::getClosedWallGroup(&w.world.CreateObject("nobody").transform()), nullptr);

  WallGroupGlobal& near = w.MakeGroup(Vec3(0.0f, 0.0f, 5.0f));
  WallGroupGlobal& far = w.MakeGroup(Vec3(0.0f, 0.0f, 30.0f));
  WallHandler& nearA = w.MakeWall(&near, Vec3(-3.0f, 0.0f, 5.0f), 1, 1);
  WallHandler& nearB = w.MakeWall(&near, Vec3(2.0f, 0.0f, 5.0f), 1, 1);
  WallHandler& farA = w.MakeWall(&far, Vec3(0.0f, 0.0f, 2.0f), 1, 1);  // nearer than any, but of the far group
  GameObject& digger = w.world.CreateObject("digger");
  w.Frames(1);

  EXPECT_EQ(WallGroupGlobalManager::getClosedWallGroupGlobal(&digger.transform()), &near);
  EXPECT_EQ(WallGroupGlobalManager::getClosedWallGroup(&digger.transform()), &nearB);
  nearB.DoDestroy();
  EXPECT_EQ(WallGroupGlobalManager::getClosedWallGroup(&digger.transform()), &nearA);
  EXPECT_EQ(near.wallHandlers[1], &nearB);  // asking leaves the authored order
  nearA.DoDestroy();
  EXPECT_EQ(WallGroupGlobalManager::getClosedWallGroup(&digger.transform()), nullptr);  // far is not asked
  EXPECT_FALSE(farA.isDestroyed);

  w.world.Destroy(near.gameObject());
  w.Frames(1);
  EXPECT_EQ(WallGroupGlobalManager::wallGroupGlobals.size(), 1u);
  EXPECT_EQ(WallGroupGlobalManager::getClosedWallGroup(&digger.transform()), &farA);
}

// World 1 as shipped, loaded over `store` and run for ten frames; null (with the test failed) when the
// world does not load cleanly.
std::unique_ptr<World> WorldOneFrom(std::unique_ptr<MemoryStore> store) {
  WorldConfig config;
  config.dataRoot = CB_SOURCE_DIR "/data";
  config.store = std::move(store);
  auto world = std::make_unique<World>(std::move(config));
  Diagnostics faults;
  const bool loaded = world->GetSystem<SceneManager>().LoadSceneNow(0, faults) != nullptr;
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(faults.empty());
  if (!loaded || !faults.empty()) return nullptr;
  for (int i = 0; i < 10; ++i) world->Step(test::DT);
  return world;
}

// World 1 as shipped: the hall's east wall keeps characters out of the east wing until its middle wall
// has fallen, also when it fell in an earlier run.
TEST(WallsInWorldOne, CharactersWalkIntoTheEastWingWhereTheSavedBrokenWallStood) {
  RegisterGameTypes();
  for (const bool broken : {false, true}) {
    auto store = std::make_unique<MemoryStore>();
    if (broken) store->SetString("WallGroup_45001", "1");
    const std::unique_ptr<World> loaded = WorldOneFrom(std::move(store));
    ASSERT_NE(loaded, nullptr);
    World& world = *loaded;

    const Vec3 hall(7.0f, 0.0f, 0.0f);
    const Vec3 wing(12.0f, 0.0f, 0.0f);
    float length = 0.0f;
    Vec3 reached(0.0f);
    ASSERT_TRUE(world.GetSystem<NavigationWorld>().PathLength(hall, wing, length, &reached));
    if (broken) {
      EXPECT_LT(glm::distance(reached, wing), 0.3f);
      EXPECT_LT(length, 6.0f);  // straight through the gap
    } else {
      EXPECT_GT(glm::distance(reached, wing), 2.0f) << "the standing wall closes the wing";
    }
  }
}

// World 1 as shipped: the guide arrow leaves the east wall for the CORRIDOR pad once a wall of the
// east wall is down, whichever wall it is; a hammer bought later no longer points back at the wall; and
// a save whose arrow was left on the wall with a wall broken resumes at the corridor.
TEST(WallsInWorldOne, TheGuideArrowGoesOnToTheCorridorOnceAnEastWallIsDown) {
  RegisterGameTypes();
  constexpr int EAST_WALL = 51013, CORRIDOR = 51006;
  for (const bool savedBroken : {false, true}) {
    auto store = std::make_unique<MemoryStore>();
    store->SetInt("TARGET", EAST_WALL);
    if (savedBroken) store->SetString("WallGroup_45001", "2");  // broken before the guide point was switched
    const std::unique_ptr<World> loaded = WorldOneFrom(std::move(store));
    ASSERT_NE(loaded, nullptr);
    World& world = *loaded;

    ArrowGuider* arrow = world.FindObjectOfType<ArrowGuider>();
    ASSERT_NE(arrow, nullptr);
    const auto guidedTo = [&] { return arrow->target ? arrow->target->ID : 0; };
    if (!savedBroken) {
      EXPECT_EQ(guidedTo(), EAST_WALL);
      WallGroupGlobal* group = world.FindObjectOfType<WallGroupGlobal>();
      ASSERT_NE(group, nullptr);
      group->wallHandlers.front()->DoDestroy();  // the south one: its hits never moved the arrow
      world.Step(test::DT);
    }
    EXPECT_EQ(guidedTo(), CORRIDOR) << (savedBroken ? "saved broken" : "broken now");
    EXPECT_EQ(world.store().GetInt("TARGET", 0), CORRIDOR);

    // The hammer seller's paid action points at the east wall's point: now gone, the corridor it is.
    for (ArrowGuidPoint* p : world.FindObjectsOfType<ArrowGuidPoint>(true))
      if (p->ID == EAST_WALL) arrow->SetTarget(p);
    world.Step(test::DT);
    EXPECT_EQ(guidedTo(), CORRIDOR);
  }
}

}  // namespace
}  // namespace cb
