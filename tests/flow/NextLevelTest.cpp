// The world exit: the ride (seats, win sign, the drive), the wipe of the store keeping only the world
// reached, and the stored world enforced on the first frame.
#include <gtest/gtest.h>

#include <string>

#include "camera/CameraManager.h"
#include "app/GameTypes.h"
#include "flow/NextLevel.h"
#include "platform/core/Log.h"
#include "platform/data/DataTestSupport.h"  // tests/platform/data: a throwaway data folder
#include "platform/data/SceneManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "player/Player.h"

namespace cb::test {

// Saves a key as its world is torn down, as a careless saver might.
class SavesOnTheWayOut : public Component {
  CB_COMPONENT(SavesOnTheWayOut, Component)
 public:
  void OnDestroy() override { world().store().SetInt("Late", 1); }
};
CB_DEFINE_COMPONENT(SavesOnTheWayOut)
void SavesOnTheWayOut::Reflect(TypeBuilder<SavesOnTheWayOut>&) {}

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// World n: a player standing well away from the exit, a camera rig, and the exit at the origin with
// its truck, seat, win sign, a title removed by the ride and, when asked, a passenger (a guard standing
// by the truck, part of it, who climbs onto his seat as the ride starts).
std::string WorldScene(int n, bool enableLoadLevel, bool passenger) {
  const std::string pass = passenger ? R"(, "passengerToMove": "@exit/truck/guard", "passengerPos": "@exit/truck/guard_seat")" : "";
  return R"({"objects": [
    {"id": "marker", "name": "World )" + std::to_string(n) + R"(", "components": [{"type": "SavesOnTheWayOut"}]},
    {"id": "player", "name": "Player", "tag": "Player", "position": [20, 0, 0], "components": [
      {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
      {"type": "Rigidbody", "mass": 1, "useGravity": false, "constraints": ["FreezePositionY", "FreezeRotation"]},
      {"type": "Player", "_rigd": "@player:Rigidbody"}]},
    {"id": "rig", "name": "Rig", "components": [{"type": "CameraManager", "follow": "@player"}]},
    {"id": "exit", "name": "Exit", "components": [
      {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [6, 2, 3]},
      {"type": "NextLevel", "enableLoadLevel": )" + std::string(enableLoadLevel ? "true" : "false") + R"(,
       "winSign": "@exit/holder", "vehicle": "@exit/truck", "playerPos": "@exit/truck/seat",
       "toDestroy": ["@exit/title"])" + pass + R"(}],
     "children": [
       {"id": "truck", "position": [1, 0, 0], "children": [
         {"id": "guard", "name": "Guard", "position": [2, 0, 3]},
         {"id": "seat", "position": [-1, 0.7, 0], "rotation": [0, 90, 0]},
         {"id": "guard_seat", "position": [1, 0.7, 0]}]},
       {"id": "title", "name": "Exit Title"},
       {"id": "holder", "children": [{"id": "sign", "name": "Win Sign", "active": false}]}]}]})";
}

struct Worlds {
  TempData data;
  World world{data.Config()};
  SceneManager& scenes = world.GetSystem<SceneManager>();

  explicit Worlds(int count, bool enableLoadLevel = true, bool passenger = false) {
    RegisterGameTypes();
    SavesOnTheWayOut::StaticType();
    std::string list;
    for (int n = 0; n < count; ++n) {
      list += std::string(n ? ", " : "") + R"("worlds/w)" + std::to_string(n) + R"(.json")";
      data.Write("worlds/w" + std::to_string(n) + ".json", WorldScene(n, enableLoadLevel, passenger));
    }
    data.Write("build.json", R"({"scenes": [)" + list + R"(], "layers": ["Default", "Player"], "tags": ["Player"]})");
  }
  void Start(int buildIndex) {
    Diagnostics diag;
    ASSERT_NE(scenes.LoadSceneNow(buildIndex, diag), nullptr) << (diag.empty() ? "" : diag.faults()[0].ToString());
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / FRAME + 0.5f); ++i) world.Step(FRAME);
  }
  int playing() { return world.activeScene().buildIndex(); }
  Transform& Find(const char* name) { return world.FindObject(name)->transform(); }
  void WalkIn() { Find("Player").SetPosition({-1.0f, 0.0f, 0.0f}); }
};

TEST(NextLevel, RidingOutKeepsOnlyTheNextWorldAndLoadsIt) {
  struct Case {
    const char* what;
    int from;
    int storedWorld;  // -1: the store then holds nothing at all
    int loaded;
  };
  const Case cases[] = {
      {"world 0 of 3 leads to world 1", 0, 1, 1},
      {"world 1 of 3 leads to world 2", 1, 2, 2},
      {"the last world starts the game over with nothing saved", 2, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Worlds w(3);
    Store& store = w.world.store();
    if (c.from) store.SetInt("WORLD", c.from);
    store.SetInt("Coins", 57);
    store.SetInt("LevelIndex", 3);
    store.SetString("Inventory_43001", "0_4");
    w.Start(c.from);
    w.Seconds(0.1f);
    w.WalkIn();
    w.Seconds(5.0f);

    EXPECT_EQ(w.playing(), c.loaded);
    EXPECT_NE(w.world.FindObject("World " + std::to_string(c.loaded)), nullptr);
    const std::vector<Store::Entry> all = store.All();
    if (c.storedWorld < 0) {
      EXPECT_TRUE(all.empty()) << all.size() << " keys left, the first " << all[0].key;
    } else {
      ASSERT_EQ(all.size(), 1u) << "only the world reached survives, also what the old world saved as it went";
      EXPECT_EQ(all[0].key, "WORLD");
      EXPECT_EQ(all[0].intValue, c.storedWorld);
    }
  }
}

TEST(NextLevel, TheRideSeatsThePlayerShowsTheSignAndDrivesFifteenUnitsEast) {
  for (const bool passenger : {false, true}) {
    SCOPED_TRACE(passenger ? "with a passenger" : "without a passenger");
    Worlds w(2, true, passenger);
    w.Start(0);
    w.Seconds(0.1f);
    w.WalkIn();
    w.Seconds(0.1f);

    Transform& truck = w.Find("truck");
    EXPECT_EQ(w.Find("Player").parent(), &truck) << "the player rides in the vehicle";
    EXPECT_FALSE(CameraManager::Instance->enabled()) << "the camera stops following";
    EXPECT_FALSE(Player::Instance->isMoving);
    EXPECT_EQ(w.world.FindObject("Exit Title"), nullptr) << "toDestroy went when the ride started";

    w.Seconds(0.3f);  // seated; the sign grows and the drive begins
    EXPECT_NEAR(glm::length(w.Find("Player").position() - w.Find("seat").position()), 0.0f, 1e-3f);
    if (passenger) {
      EXPECT_NEAR(glm::length(w.Find("Guard").position() - w.Find("guard_seat").position()), 0.0f, 1e-3f);
    }
    Transform& sign = w.Find("Win Sign");
    EXPECT_TRUE(sign.gameObject().activeSelf());
    w.Seconds(0.5f);
    EXPECT_NEAR(sign.localScale().x, 1.0f, 1e-3f);

    w.Seconds(2.4f);  // 3.1 s into the ride: the truck has arrived, the sign is closing
    EXPECT_NEAR(truck.position().x, 1.0f + 15.0f, 1e-3f);
    EXPECT_NEAR(truck.position().z, 0.0f, 1e-6f);
    EXPECT_EQ(w.playing(), 0);
    w.Seconds(0.5f);
    EXPECT_EQ(w.playing(), 1);
  }
}

TEST(NextLevel, TheFirstFrameLoadsTheStoredWorldWhenItIsNotTheOnePlayed) {
  struct Case {
    const char* what;
    bool enableLoadLevel;
    int stored;
    int playing;
    const char* logged;
  };
  const Case cases[] = {
      {"the stored world is loaded", true, 2, 2, "incorrect scene, loading: 2"},
      {"an exit that does not enforce leaves the world", false, 2, 0, nullptr},
      {"a stored world outside the build list leaves the world", true, 9, 0,
       "WORLD: saved world 9 is not in the build list (3 scenes); playing this world"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Worlds w(3, c.enableLoadLevel);
    w.world.store().SetInt("WORLD", c.stored);
    LogCapture log;
    w.Start(0);
    w.Seconds(0.1f);
    EXPECT_EQ(w.playing(), c.playing);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
    }
    EXPECT_EQ(w.world.store().GetInt("WORLD"), c.stored) << "the check itself writes nothing";
  }
}

TEST(NextLevel, AnExitThatDoesNotEnforceStillRidesOnToTheNextWorld) {
  Worlds w(3, /*enableLoadLevel=*/false);
  w.world.store().SetInt("WORLD", 1);
  w.Start(0);  // world 0 played while world 1 is stored: the ride goes on from the stored number
  w.Seconds(0.1f);
  w.WalkIn();
  w.Seconds(5.0f);
  EXPECT_EQ(w.playing(), 2);
  EXPECT_EQ(w.world.store().GetInt("WORLD"), 2);
}

}  // namespace
}  // namespace cb::test
