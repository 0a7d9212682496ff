// The camera rig: following, focus zones, show points, presets and the game reset.
#include <gtest/gtest.h>

#include "camera/CameraFollowTarget.h"
#include "camera/CameraFollowTargetOffset.h"
#include "camera/CameraManager.h"
#include "camera/ShowDelayPoint.h"
#include "flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/visual/Camera.h"
#include "player/Player.h"

namespace cb {
namespace {

// Puts a CameraManager, a tagged player and three presets into a small World and checks where the
// rig, its pivot and its focus end up. The tests call Enter, Leave and OnTrigger on the zones and
// show points directly instead of moving the player into them, then step frames and read the rig.
// Focus, preset index and the show flag change at once in those calls, while positions follow only
// in the frames after, so the order of call, step and check matters.
constexpr float FRAME = 1.0f / 60.0f;

struct Stage {
  World world;
  // Members are built in the order they are declared, so world has to stay first: PlayerObject()
  // and the lines below it already create objects in it.
  GameObject& playerObject = PlayerObject();
  CameraManager* rig = world.CreateObject("Rig").AddComponent<CameraManager>();
  GameObject& preset0 = world.CreateObject("Preset0", &rig->transform());
  GameObject& preset1 = world.CreateObject("Preset1", &rig->transform());
  GameObject& preset2 = world.CreateObject("Preset2", &rig->transform());
  GameObject& pivot = world.CreateObject("Pivot", &rig->transform());

  Stage() {
    rig->follow = &playerObject.transform();
    rig->tmpFollow = rig->follow;
    rig->pivotPosition = &pivot.transform();
    // The order here fixes the meaning of positionIndex and camPosIndex: index 1 is preset1.
    for (GameObject* p : {&preset0, &preset1, &preset2}) rig->PositionsIndexs.push_back(&p->transform());
    // Only preset1 is moved away from zero, so the pivot's height tells it from the other two: 10
    // for index 1, 0 for index 0 or 2.
    preset1.transform().SetLocalPosition({0.0f, 10.0f, -5.0f});
  }
  GameObject& PlayerObject() {
    GameObject& g = world.CreateObject("Player");
    g.SetTag("Player");
    g.AddComponent<Player>();
    return g;
  }
  // Show points are made through the same helper by naming their type, which lets them share the
  // placing code with plain zones.
  template <class T = CameraFollowTarget>
  T* Zone(const char* name, Vec3 at) {
    GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(at);
    return g.AddComponent<T>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(FRAME);
  }
};

TEST(CameraManager, FollowsSmoothlyPerPhysicsStepOrExactlyAfterTheFrame) {
  {
    Stage s;
    s.Frames(2);  // the second frame holds one physics step
    s.playerObject.transform().SetPosition({10.0f, 0.0f, 0.0f});
    s.world.Step(0.02f);  // exactly one step
    // The gap is 10 and one step closes 15 x 0.02 = 0.3 of it, so the rig stands at 3 and not yet
    // on the player.
    EXPECT_NEAR(s.rig->transform().position().x, 10.0f * 15.0f * 0.02f, 1e-4f) << "closes 15 x step of the gap";
  }
  {
    Stage s;
    // With fixedFollow the rig lands on the player within the same frame, with no gap left to
    // close.
    s.rig->fixedFollow = true;
    s.Frames(1);
    s.playerObject.transform().SetPosition({10.0f, 0.0f, 3.0f});
    s.Frames(1);
    EXPECT_NEAR(s.rig->transform().position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(s.rig->transform().position().z, 3.0f, 1e-5f);
    s.rig->Stop(nullptr);  // stopped: no more following, even with a focus
    // If following still ran, this focus would pull the rig to -5; staying at 10 shows that Stop
    // outranks a Target set later.
    s.rig->Target = s.Zone("Zone", {-5.0f, 0.0f, 0.0f});
    s.Frames(3);
    EXPECT_NEAR(s.rig->transform().position().x, 10.0f, 1e-5f);
  }
}

// The world's limits hold the point taken from the player (corners either way round), also at a game
// reset; a camera zone's focus beyond them is still framed.
TEST(CameraManager, FollowingStopsAtTheWorldsLimitsButAZoneFocusDoesNot) {
  Stage s;
  s.rig->fixedFollow = true;
  s.rig->limitFollow = true;
  s.rig->followAreaMin = {4.0f, -8.0f};
  // The corners are sorted per axis, so x runs from -4 to 4 although it is given as 4 to -4, and z
  // runs from -8 to 20.
  s.rig->followAreaMax = {-4.0f, 20.0f};  // x given the other way round
  auto* zone = s.Zone("Zone", {0.0f, 0.0f, -11.0f});
  s.Frames(1);
  struct Case {
    Vec3 player, rig;
  };
  // The first player position lies inside the limits and is kept, the second is held in z only
  // (-11.5 becomes -8), and the third is held in both axes (-9, 25 becomes -4, 20).
  for (const Case& c : {Case{{1.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 2.0f}}, Case{{0.0f, 0.0f, -11.5f}, {0.0f, 0.0f, -8.0f}},
                        Case{{-9.0f, 0.0f, 25.0f}, {-4.0f, 0.0f, 20.0f}}}) {
    s.playerObject.transform().SetPosition(c.player);
    s.Frames(1);
    EXPECT_LT(glm::distance(s.rig->transform().position(), c.rig), 1e-4f) << c.player.x << " " << c.player.z;
  }
  s.playerObject.transform().SetPosition({0.0f, 0.0f, -12.0f});
  // The reset places the rig without a frame in between, so it has to apply the limits itself: -12
  // becomes -8.
  s.rig->OnGameReset();
  EXPECT_NEAR(s.rig->transform().position().z, -8.0f, 1e-5f);
  zone->Enter(s.playerObject);
  s.Frames(1);
  EXPECT_NEAR(s.rig->transform().position().z, -11.0f, 1e-5f);
}

TEST(CameraManager, ZoneEntrySwitchesPresetAndGoalAndExitRestoresThem) {
  Stage s;
  s.rig->fixedFollow = true;
  auto* zone = s.Zone("Zone", {5.0f, 0.0f, 5.0f});
  zone->SetCamPos = true;
  zone->camPosIndex = 1;
  s.Frames(1);
  // The capture has to exist before Enter, since it is asked for the messages of both the entry
  // and the exit.
  LogCapture log;
  zone->Enter(s.playerObject);
  s.Frames(1);
  EXPECT_EQ(s.rig->positionIndex, 1);
  EXPECT_TRUE(s.rig->OnFixedTarget);
  EXPECT_NEAR(s.rig->transform().position().x, 5.0f, 1e-5f);
  EXPECT_TRUE(log.Contains("On Entered Cam"));

  zone->Leave(s.playerObject);
  s.Frames(1);
  EXPECT_EQ(s.rig->positionIndex, 0);
  EXPECT_FALSE(s.rig->Target);
  // The player never moved from the origin, so x = 0 means the rig let go of the zone at 5.
  EXPECT_NEAR(s.rig->transform().position().x, 0.0f, 1e-5f) << "back on the player";
  EXPECT_TRUE(log.Contains("On Exit Cam"));
}

TEST(CameraManager, LeavingZoneAClearsZoneBsFocus) {
  Stage s;
  auto* a = s.Zone("A", {5.0f, 0.0f, 0.0f});
  auto* b = s.Zone("B", {-5.0f, 0.0f, 0.0f});
  int resets = 0;
  // OnReset belongs to the class and not to one zone, so this counter hears the exits of both A
  // and B.
  CameraFollowTarget::OnReset.Add([&] { ++resets; });
  s.Frames(1);
  a->Enter(s.playerObject);
  b->Enter(s.playerObject);
  // The latest entry wins: B replaces A as the focus without A being left first.
  EXPECT_EQ(s.rig->Target.Get(), b);
  // An exit clears whatever focus is set, not just the zone's own, so the rig drops B while the
  // player is still inside it.
  a->Leave(s.playerObject);
  EXPECT_FALSE(s.rig->Target);
  EXPECT_EQ(resets, 1);
  b->Leave(s.playerObject);  // nothing left to clear
  EXPECT_EQ(resets, 1);
}

TEST(CameraManager, FocusPointWithPlayerZAndOffset) {
  Stage s;
  auto* zone = s.Zone("Zone", {5.0f, 1.0f, 5.0f});
  auto* offset = s.world.CreateObject("Offset").AddComponent<CameraFollowTargetOffset>();
  offset->offset = {0.0f, 2.0f, 0.0f};
  zone->cameraFollowTargetOffset = offset;
  zone->AddPlayerPos = true;
  s.playerObject.transform().SetPosition({-3.0f, 0.0f, 7.0f});
  // Each axis has its own source: x is the zone's 5, y is the zone's 1 plus the offset's 2, and z
  // is the player's 7 in place of the zone's 5.
  const Vec3 p = zone->GetPosition();
  EXPECT_FLOAT_EQ(p.x, 5.0f);
  EXPECT_FLOAT_EQ(p.y, 3.0f);
  EXPECT_FLOAT_EQ(p.z, 7.0f);
}

TEST(CameraManager, ShowPointTakesOverForItsDurationAndBlocksZoneEntries) {
  Stage s;
  auto* show = s.Zone<ShowDelayPoint>("Show", {20.0f, 0.0f, 0.0f});
  show->v_showDuration = 0.5f;
  show->rotation = {10.0f, 0.0f, 0.0f};
  auto* zone = s.Zone("Zone", {5.0f, 0.0f, 0.0f});
  zone->SetCamPos = true;
  zone->camPosIndex = 2;
  s.Frames(1);

  show->OnTrigger();
  EXPECT_TRUE(s.rig->showedPoint);
  EXPECT_EQ(s.rig->Target.Get(), show);
  EXPECT_EQ(s.rig->TargetRotation, Vec3(10.0f, 0.0f, 0.0f));

  zone->Enter(s.playerObject);  // ignored while showing: no preset change, no focus
  EXPECT_EQ(s.rig->positionIndex, 0);
  EXPECT_EQ(s.rig->Target.Get(), show);

  // 31 frames are about 0.517 s, one frame past the duration, so rounding in the summed frame
  // times cannot leave the show running.
  s.Frames(31);  // 0.5 s
  EXPECT_FALSE(s.rig->showedPoint);
  EXPECT_FALSE(s.rig->Target);
  EXPECT_EQ(s.rig->TargetRotation, Vec3(0.0f));

  // The ignored entry still gets its exit: the preset saved at the zone's last accepted entry (0).
  s.rig->positionIndex = 1;
  zone->Leave(s.playerObject);
  EXPECT_EQ(s.rig->positionIndex, 0);

  // A show trigger while any focus is active is ignored.
  zone->Enter(s.playerObject);
  // The entry just above was accepted because the show is over, so the zone now holds the focus
  // and the show point has to give way.
  show->OnTrigger();
  EXPECT_FALSE(s.rig->showedPoint);
}

TEST(CameraManager, AShowPointSwitchedOffOrDestroyedMidShowGivesTheRigBack) {
  for (const bool destroy : {false, true}) {
    Stage s;
    auto* show = s.Zone<ShowDelayPoint>("Show", {20.0f, 0.0f, 0.0f});
    show->rotation = {10.0f, 0.0f, 0.0f};
    s.Frames(1);
    show->OnTrigger();
    // One frame of the show runs before it is cut short, so the rig is given back from the middle
    // of a show.
    s.Frames(1);
    if (destroy) s.world.Destroy(show->gameObject());
    else show->gameObject().SetActive(false);
    s.Frames(1);
    EXPECT_FALSE(s.rig->showedPoint) << destroy;
    EXPECT_FALSE(s.rig->Target) << destroy;
    EXPECT_EQ(s.rig->TargetRotation, Vec3(0.0f)) << destroy;
  }
}

TEST(CameraManager, PresetPoseEasesAndTheGameResetSnapsBack) {
  Stage s;
  s.Frames(1);
  s.rig->positionIndex = 1;
  s.Frames(1);
  // The pivot closes 5 x frame time of its gap per frame: 5/60 is about 0.083, so from 0 toward 10
  // it reaches about 0.83 in the first frame.
  const float k = 5.0f * FRAME;
  EXPECT_NEAR(s.pivot.transform().localPosition().y, 10.0f * k, 1e-4f);
  s.rig->positionIndex = 7;  // outside: clamped for posing, CamPos reads none
  EXPECT_EQ(s.rig->CamPos(), nullptr);
  // Ten seconds of easing bring the pivot from about 0.83 to within a thousandth of its goal.
  s.Frames(600);
  EXPECT_NEAR(s.pivot.transform().localPosition().y, 0.0f, 1e-3f) << "clamped to the last preset (2, at 0)";

  s.playerObject.transform().SetPosition({3.0f, 0.0f, 4.0f});
  s.rig->OnGameReset();
  EXPECT_EQ(s.rig->positionIndex, 0);
  // The match is exact and no frame was stepped, so the reset jumps to the player and skips the
  // smoothing.
  EXPECT_EQ(s.rig->transform().position(), Vec3(3.0f, 0.0f, 4.0f));

  s.rig->gameObject().SetActive(false);  // inactive: no longer hears the game's reset event
  // Switching the rig on again does not bring the subscription back, so the event below leaves
  // index 2 alone, where a direct OnGameReset call would set 0.
  s.rig->gameObject().SetActive(true);
  s.rig->positionIndex = 2;
  GameManager::OnGameReset.Invoke();
  EXPECT_EQ(s.rig->positionIndex, 2);
}

TEST(CameraManager, AResetRestoresTheAuthoredFieldOfViewOfTheCameraTheRigEndsUpWith) {
  struct Case {
    const char* what;
    bool sceneGivesTheCamera;
    float restored;
  };
  for (const Case c : {Case{"the rig finds the main camera itself", false, 70.0f},
                       Case{"the scene gives the rig its camera", true, 42.0f}}) {
    SCOPED_TRACE(c.what);
    World world;
    // Building inside this bracket lets rig->cam be filled in before the set-up is completed, so
    // the rig can tell a given camera from a missing one.
    world.BeginConstruction();
    GameObject& mainCam = world.CreateObject("Main Camera");
    mainCam.SetTag("MainCamera");
    mainCam.AddComponent<Camera>()->fieldOfView = 70.0f;
    Camera* own = world.CreateObject("Rig Camera").AddComponent<Camera>();
    // The two cameras get different angles, so the restored value also shows which camera the rig
    // took.
    own->fieldOfView = 42.0f;
    CameraManager* rig = world.CreateObject("Rig").AddComponent<CameraManager>();
    if (c.sceneGivesTheCamera) rig->cam = own;
    world.EndConstruction();
    world.Step(FRAME);

    Camera* used = rig->cam.Get();
    ASSERT_NE(used, nullptr);
    // The reset must return to the angle the camera had at the start (70 or 42), not to the 90 it
    // finds at the time of the call.
    used->fieldOfView = 90.0f;  // a zoom during play
    rig->OnGameReset();
    EXPECT_EQ(used->fieldOfView, c.restored);
  }
}

}  // namespace
}  // namespace cb
