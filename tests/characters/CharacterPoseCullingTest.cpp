// Characters out of the camera's view: their animators run on while their parts are left as they
// were, and every frame draws exactly what posing every body every frame would draw, as bodies walk
// into and out of the view and its shadow band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "characters/CharacterPose.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/draw/DrawList.h"
#include "platform/draw/SceneDrawBuilder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/World.h"
#include "platform/visual/Camera.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/PoseCulling.h"
#include "platform/visual/SkinnedMeshRenderer.h"

namespace cb {
namespace {

// Walk loops until the Slip trigger, then Fall and GetUp each run out and lead back, so one
// trigger takes a body through all three poses in 1.2 + 1.0 = 2.2 s, about 132 frames, and leaves
// it walking again.
const char* CONTROLLER = R"({
  "parameters": [ {"name": "MovementSpeed", "type": "float"}, {"name": "Slip", "type": "trigger"} ],
  "states": [
    {"name": "Walk", "length": 0.8, "loop": true, "transitions": [ {"to": "Fall", "conditions": [{"parameter": "Slip", "mode": "If"}]} ]},
    {"name": "Fall", "length": 1.2, "transitions": [ {"to": "GetUp", "hasExitTime": true, "exitTime": 1} ]},
    {"name": "GetUp", "length": 1.0, "transitions": [ {"to": "Walk", "hasExitTime": true, "exitTime": 1} ]}
  ]
})";

// A body as the walker prefab builds it: legs under the model, arms, chest and head under the torso.
struct Body {
  // These point into the World that made the body and own nothing, so they are good only as long
  // as its objects live.
  CharacterPose* pose = nullptr;
  Animator* animator = nullptr;
  Transform *model = nullptr, *torso = nullptr, *legs[2] = {}, *arms[2] = {};
};

// The box hangs 0.3 below its transform, so a 0.6 high limb has its joint at the top end and
// turning the transform swings it as a leg swings from the hip. A leg placed at 0.6 thus reaches
// down to the floor at 0.
MeshRenderer& Part(World& world, Transform& parent, const char* name, Vec3 at, Vec3 size) {
  GameObject& g = world.CreateObject(name, &parent);
  g.transform().SetLocalPosition(at);
  auto* r = g.AddComponent<MeshRenderer>();
  r->center = Vec3(0.0f, -0.3f, 0.0f);
  r->size = size;
  return *r;
}

// Everything is created and wired between BeginConstruction and EndConstruction, so that
// CharacterPose wakes with its parts already set. The controller is passed by pointer, and Yard
// holds it for as long as its bodies are stepped.
Body MakeBody(World& world, const AnimatorController& controller, Vec3 at, float speed) {
  Body b;
  world.BeginConstruction();
  GameObject& root = world.CreateObject("walker");
  root.transform().SetLocalPosition(at);
  b.animator = root.AddComponent<Animator>();
  b.pose = root.AddComponent<CharacterPose>();
  b.model = &world.CreateObject("model", &root.transform()).transform();
  b.legs[0] = &Part(world, *b.model, "leg_left", {-0.17f, 0.6f, 0.0f}, {0.26f, 0.6f, 0.3f}).transform();
  b.legs[1] = &Part(world, *b.model, "leg_right", {0.17f, 0.6f, 0.0f}, {0.26f, 0.6f, 0.3f}).transform();
  b.torso = &world.CreateObject("torso", b.model).transform();
  b.torso->SetLocalPosition({0.0f, 0.55f, 0.0f});
  Part(world, *b.torso, "body", {0.0f, 0.75f, 0.0f}, {0.72f, 0.9f, 0.55f});
  Part(world, *b.torso, "head", {0.0f, 1.45f, 0.0f}, {0.56f, 0.56f, 0.56f});
  b.arms[0] = &Part(world, *b.torso, "arm_left", {-0.44f, 0.75f, 0.02f}, {0.2f, 0.6f, 0.2f}).transform();
  b.arms[1] = &Part(world, *b.torso, "arm_right", {0.44f, 0.75f, 0.02f}, {0.2f, 0.6f, 0.2f}).transform();
  b.pose->model = b.model;
  b.pose->torso = b.torso;
  b.pose->leg_left = b.legs[0];
  b.pose->leg_right = b.legs[1];
  b.pose->arm_left = b.arms[0];
  b.pose->arm_right = b.arms[1];
  world.EndConstruction();
  b.animator->SetController(&controller);
  b.animator->SetFloat("MovementSpeed", speed);
  return b;
}

// One World with its camera and thirteen bodies. Two yards differ only in whether pose culling is
// on, so whatever they draw differently comes from the culling.
struct Yard {
  World world;
  std::unique_ptr<AnimatorController> controller;
  Transform* camera = nullptr;
  std::vector<Body> bodies;

  explicit Yard(bool culling) {
    std::string error;
    controller = AnimatorController::Parse(CONTROLLER, "walk controller", error);
    world.touch().SetScreenSize({960.0f, 540.0f});
    world.GetSystem<PoseCulling>().SetEnabled(culling);
    GameObject& cam = world.CreateObject("camera");
    cam.AddComponent<Camera>();
    camera = &cam.transform();
    camera->SetRotation(math::Euler(40.0f, 0.0f, 0.0f));  // looking down at the floor ahead
    // A row of walkers along x, and one high over the row (seen only by its shadow on the floor).
    for (int i = 0; i < 12; ++i)
      bodies.push_back(MakeBody(world, *controller, {5.0f * static_cast<float>(i), 0.0f, 6.0f}, 0.1f * static_cast<float>(i % 6)));
    bodies.push_back(MakeBody(world, *controller, {20.0f, 9.0f, 3.0f}, 0.5f));
  }
  // The camera moves and the trigger is set before the step, so the step and the draw list built
  // after it work from the same camera position. All input comes from the frame number, which
  // keeps two yards given the same numbers alike. The camera travels from x -20 at frame 0 to
  // 84.75 at frame 419, past the whole row from 0 to 55.
  void Frame(int frame) {
    camera->SetPosition({-20.0f + 0.25f * static_cast<float>(frame), 6.0f, -4.0f});
    // Slips come at frames 45, 135, 225, 315 and 405 and go to bodies 0 to 4. At frame 45 body 0
    // is 8.75 ahead of the camera along x, at 405 body 4 is 61.25 behind it, so falls begin both
    // near the camera and far from it.
    if (frame % 90 == 45) bodies[static_cast<std::size_t>(frame / 90) % bodies.size()].animator->SetTrigger("Slip");
    world.Step(1.0f / 60.0f);
  }
};

// Compares bytes without a tolerance: even 0.0 against -0.0 counts as different, so a pose that
// was rounded differently is caught.
bool SameBits(const Mat4& a, const Mat4& b) { return std::memcmp(&a, &b, sizeof(Mat4)) == 0; }

TEST(PoseCulling, EveryFrameDrawsWhatPosingEveryBodyDrawsAsBodiesComeIntoView) {
  Yard culled(true), posed(false);
  render::SceneDrawBuilder builder;
  render::DrawList a, b;
  int framesCulling = 0, comebacks = 0;
  std::size_t most = 0;
  std::vector<bool> wasCulled(culled.bodies.size(), false);
  for (int frame = 0; frame < 420; ++frame) {
    culled.Frame(frame);
    posed.Frame(frame);
    builder.Build(culled.world, a);
    builder.Build(posed.world, b);
    ASSERT_EQ(a.meshes.size(), b.meshes.size()) << "frame " << frame;
    most = std::max(most, a.meshes.size());
    for (std::size_t i = 0; i < a.meshes.size(); ++i)
      ASSERT_TRUE(SameBits(a.meshes[i].model, b.meshes[i].model)) << "frame " << frame << ", mesh " << i;
    ASSERT_EQ(a.shadows.size(), b.shadows.size()) << "frame " << frame;
    for (std::size_t i = 0; i < a.shadows.size(); ++i)
      ASSERT_TRUE(a.shadows[i].center == b.shadows[i].center && a.shadows[i].radius == b.shadows[i].radius &&
                  a.shadows[i].strength == b.shadows[i].strength)
          << "frame " << frame << ", shadow " << i;

    const PoseCulling& culling = culled.world.GetSystem<PoseCulling>();
    if (culling.culledLastFrame() > 0) ++framesCulling;
    for (std::size_t i = 0; i < culled.bodies.size(); ++i) {
      const Body& c = culled.bodies[i];
      const Body& p = posed.bodies[i];
      // State and time must match exactly even for a body out of view, as an animator that had
      // paused would bring it back in the wrong pose.
      ASSERT_EQ(c.animator->currentStateName(), p.animator->currentStateName()) << "body " << i;
      ASSERT_EQ(c.animator->normalizedTime(), p.animator->normalizedTime()) << "body " << i;
      // A body counts as left behind when its left leg or model differs from its posed twin, and
      // as come back when the two match again. One that is skipped while its twin happens to hold
      // the same pose isn't noticed, so comebacks is a rough measure and is only held against a
      // small number.
      const bool same = std::memcmp(&c.legs[0]->localRotation(), &p.legs[0]->localRotation(), sizeof(Quat)) == 0 &&
                        std::memcmp(&c.model->localPosition(), &p.model->localPosition(), sizeof(Vec3)) == 0;
      if (wasCulled[i] && same) ++comebacks;
      wasCulled[i] = !same;
    }
  }
  EXPECT_TRUE(culled.bodies[0].pose->posedOnlyInView());
  // Each body has six renderers, so more than 12 meshes need parts of at least three bodies in one
  // frame.
  EXPECT_GT(most, 12u) << "several bodies in view at once";
  EXPECT_GT(framesCulling, 300) << "most frames leave some body out of view";
  EXPECT_GT(comebacks, 5) << "bodies left behind are posed again when the view reaches them";
}

// Anything under the posed parts besides mesh renderers may be read by the game: such a body is posed
// in every frame, seen or not; a plain body out of view is not, while its animator runs on.
TEST(PoseCulling, BodiesCarryingMoreThanRenderersArePosedOutOfView) {
  struct Case {
    const char* what;
    void (*add)(World&, Body&);
  };
  const Case cases[] = {
      {"plain", [](World&, Body&) {}},
      {"a collider on an arm", [](World&, Body& b) { b.arms[1]->gameObject().AddComponent<BoxCollider>(); }},
      {"a point to hold things at under the torso", [](World& w, Body& b) { w.CreateObject("hold", b.torso); }},
      {"an item put into a hand", [](World& w, Body& b) { w.CreateObject("item").transform().SetParent(b.arms[0], false); }},
      {"a skinned renderer on the model", [](World&, Body& b) { b.model->gameObject().AddComponent<SkinnedMeshRenderer>(); }},
  };
  for (const Case& c : cases) {
    Yard yard(true);
    yard.camera->SetPosition({0.0f, 6.0f, -4.0f});
    Body& far = yard.bodies[11];  // x 55, speed 0.5: out of the view
    for (int i = 0; i < 10; ++i) yard.world.Step(1.0f / 60.0f);
    c.add(yard.world, far);  // after the pose has begun: the body is looked at again
    for (int i = 0; i < 10; ++i) yard.world.Step(1.0f / 60.0f);
    const bool plain = std::string(c.what) == "plain";
    EXPECT_EQ(far.pose->posedOnlyInView(), plain) << c.what;
    // Twenty steps of 1/60 s are 0.333 s, or 0.417 of the 0.8 s Walk state. Nineteen would give
    // 0.396, so a single skipped step fails here.
    EXPECT_GT(far.animator->normalizedTime(), 0.4f) << c.what << ": the animator runs";
    // Part sets only a position, so an exact identity means no pose has left the leg turned from
    // the way it was created.
    const bool rest = far.legs[0]->localRotation() == math::Identity();
    EXPECT_EQ(rest, plain) << c.what << ": legs swing only where the body is posed";
  }
}

}  // namespace
}  // namespace cb
