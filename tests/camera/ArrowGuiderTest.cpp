// The guide arrow: pointing, the ground-plane arrival rule, and the stored point across restarts.
#include <gtest/gtest.h>

#include "camera/ArrowGuidPoint.h"
#include "camera/ArrowGuider.h"
#include "items/ItemsFixture.h"

namespace cb {
namespace {

using test::ItemsWorld;

// The player with its arrow, two saved points (the first is the scene's first target) and an unsaved one.
struct GuideWorld : ItemsWorld {
  Player& player = MakePlayer();
  ArrowGuider* arrow = nullptr;
  GameObject* gfx = nullptr;
  ArrowGuidPoint* first = nullptr;
  ArrowGuidPoint* second = nullptr;
  ArrowGuidPoint* loose = nullptr;

  explicit GuideWorld(std::unique_ptr<Store> store = nullptr) : ItemsWorld(std::move(store)) {
    world.BeginConstruction();
    GameObject& a = world.CreateObject("arrow", &player.transform());
    gfx = &world.CreateObject("gfx", &a.transform());
    arrow = a.AddComponent<ArrowGuider>();
    arrow->gfx = &gfx->transform();
    player.arrowGuider = arrow;
    first = &Point("first", Vec3(0.0f, 0.0f, 10.0f), 51001, true);
    second = &Point("second", Vec3(10.0f, 0.0f, 0.0f), 51002, true);
    loose = &Point("loose", Vec3(-10.0f, 0.0f, 0.0f), 51003, false);
    arrow->target = first;
    world.EndConstruction();
    Frames(1);
  }
  ArrowGuidPoint& Point(const char* name, Vec3 at, int id, bool save) {
    GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(at);
    ArrowGuidPoint* p = g.AddComponent<ArrowGuidPoint>();
    p->ID = id;
    p->Save = save;
    return *p;
  }
  int Stored() { return world.store().GetInt("TARGET", 0); }
};

TEST(ArrowGuider, PointsFromTheFirstFrameAndEndsWithinReachInTheGroundPlane) {
  GuideWorld w;
  EXPECT_TRUE(w.gfx->activeSelf());
  const Vec3 forward = w.gfx->transform().rotation() * Vec3(0.0f, 0.0f, 1.0f);
  EXPECT_NEAR(forward.z, 1.0f, 1e-4f) << "pointing at the first target, north";
  w.arrow->SetTarget(w.second);
  EXPECT_EQ(w.Stored(), 51002);
  w.second->transform().SetPosition(Vec3(1.5f, 10.0f, 0.0f));  // 1.5 away across, 10 up
  w.Frames(1);
  EXPECT_FALSE(w.gfx->activeSelf());
  EXPECT_FALSE(w.arrow->target);
  EXPECT_EQ(w.Stored(), -1);
}

TEST(ArrowGuider, ADeactivatedPointEndsTheGuidanceButKeepsTheStoredPoint) {
  GuideWorld w;
  w.arrow->SetTarget(w.second);
  w.second->gameObject().SetActive(false);
  w.Frames(1);
  EXPECT_FALSE(w.gfx->activeSelf());
  EXPECT_EQ(w.Stored(), 51002);
  w.arrow->SetTarget(w.loose);
  EXPECT_EQ(w.Stored(), 51002) << "an unsaved point neither writes nor clears the key";
  EXPECT_TRUE(w.gfx->activeSelf());
}

// A station's action list may still point at a goal that is gone (switched off, as the fighter's point
// once he is hired): the arrow keeps the goal it has.
TEST(ArrowGuider, ASwitchedOffPointIsNotTakenAsTheNextGoal) {
  GuideWorld w;
  w.arrow->SetTarget(w.second);
  w.first->gameObject().SetActive(false);
  w.arrow->SetTarget(w.first);
  w.Frames(1);
  EXPECT_EQ(w.arrow->target.Get(), w.second);
  EXPECT_TRUE(w.gfx->activeSelf());
  EXPECT_EQ(w.Stored(), 51002);
}

// A point switched off hands on along its `next`s to the first one on; a chain with none on (here a
// loop) leaves the arrow where it was.
TEST(ArrowGuider, ASwitchedOffPointHandsTheArrowOnAlongItsNexts) {
  GuideWorld w;
  w.first->next = w.second;
  w.second->next = w.loose;
  w.arrow->SetTarget(w.first);
  w.first->gameObject().SetActive(false);
  w.second->gameObject().SetActive(false);
  w.Frames(1);
  EXPECT_EQ(w.arrow->target.Get(), w.loose) << "the current goal went off: two hops on";
  EXPECT_TRUE(w.gfx->activeSelf());

  w.arrow->SetTarget(w.second);
  EXPECT_EQ(w.arrow->target.Get(), w.loose);
  w.loose->next = w.first;
  w.loose->gameObject().SetActive(false);
  w.arrow->SetTarget(w.first);  // off, off, off and round again
  EXPECT_EQ(w.arrow->target.Get(), w.loose) << "kept";
  w.Frames(1);
  EXPECT_FALSE(w.arrow->target) << "its own goal off with nowhere to go: the guidance ends as before";
  EXPECT_FALSE(w.gfx->activeSelf());
}

TEST(ArrowGuider, TheStoredPointResumesAfterARestartInPlaceOfTheFirstTarget) {
  struct Case {
    const char* what;
    int stored;  // 0: nothing stored
    int resumes;  // ID guided to after the restart, 0: none
  };
  for (const Case& c : {Case{"new game", 0, 51001}, Case{"second stored", 51002, 51002},
                        Case{"first stored", 51001, 51001}, Case{"guidance ended", -1, 0}}) {
    auto store = std::make_unique<MemoryStore>();
    if (c.stored) store->SetInt("TARGET", c.stored);
    GuideWorld w(std::move(store));
    w.Frames(1);
    const ArrowGuidPoint* now = w.arrow->target.Get();
    EXPECT_EQ(now ? now->ID : 0, c.resumes) << c.what;
    EXPECT_EQ(w.gfx->activeSelf(), c.resumes != 0) << c.what;
  }
}

}  // namespace
}  // namespace cb
