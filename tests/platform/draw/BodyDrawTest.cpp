// A character's parts are filed in the renderer grid as one body, watched at its root: whatever its
// limbs do, and whatever happens to its joints, the draw list must be the one a test of every
// renderer against the view gives.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/anim/Animator.h"
#include "platform/draw/DrawList.h"
#include "platform/draw/SceneDrawBuilder.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"
#include "platform/visual/Camera.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/VisualRegistry.h"

namespace cb {
namespace {

constexpr float DT = 1.0f / 60.0f;

// A camera 10 units behind the origin looking along +z, 90 degrees wide: at z = 10 the view is 40
// units across. A walker as the game builds one: an animator on the root, a bare model node, legs
// below it, a bare torso with body, arms and head, and a bare pole holding a lamp out to the side.
struct Street {
  World world;
  render::SceneDrawBuilder builder;
  render::DrawList list;
  GameObject* root = nullptr;
  Transform *model = nullptr, *torso = nullptr, *pole = nullptr;
  std::vector<MeshRenderer*> parts;
  MeshRenderer* lamp = nullptr;
  GameObject* shelf = nullptr;  // in view, to move parts onto

  explicit Street(Vec3 at) {
    world.touch().SetScreenSize({1000.0f, 1000.0f});
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
    cam.AddComponent<Camera>()->fieldOfView = 90.0f;
    shelf = &world.CreateObject("Shelf");
    shelf->transform().SetPosition({0.0f, 0.0f, 10.0f});

    root = &world.CreateObject("Walker");
    root->AddComponent<Animator>();
    root->transform().SetPosition(at);
    model = &world.CreateObject("model", &root->transform()).transform();
    torso = &Bare("torso", {0, 0.55f, 0}, model);
    pole = &Bare("pole", {1.0f, 0.8f, 0}, model);
    Part("leg_left", PrimitiveShape::Box, {-0.17f, 0.6f, 0}, {0, -0.3f, 0}, {0.26f, 0.6f, 0.3f}, model);
    Part("leg_right", PrimitiveShape::Box, {0.17f, 0.6f, 0}, {0, -0.3f, 0}, {0.26f, 0.6f, 0.3f}, model);
    Part("body", PrimitiveShape::Capsule, Vec3(0), {0, 0.45f, 0}, {0.72f, 0.9f, 0.55f}, torso);
    Part("arm_left", PrimitiveShape::Capsule, {-0.44f, 0.75f, 0}, {0, -0.25f, 0}, {0.2f, 0.6f, 0.2f}, torso);
    Part("arm_right", PrimitiveShape::Capsule, {0.44f, 0.75f, 0}, {0, -0.25f, 0}, {0.2f, 0.6f, 0.2f}, torso);
    Part("head", PrimitiveShape::Sphere, {0, 1.17f, 0}, Vec3(0), Vec3(0.56f), torso);
    lamp = &Part("lamp", PrimitiveShape::Sphere, Vec3(0), Vec3(0), Vec3(0.5f), pole);
  }
  Transform& Bare(const char* name, Vec3 at, Transform* parent) {
    Transform& t = world.CreateObject(name, parent).transform();
    t.SetLocalPosition(at);
    return t;
  }
  MeshRenderer& Part(const char* name, PrimitiveShape shape, Vec3 at, Vec3 center, Vec3 size, Transform* parent) {
    auto* r = Bare(name, at, parent).gameObject().AddComponent<MeshRenderer>();
    r->shape = shape;
    r->center = center;
    r->size = size;
    r->color = Color(0.05f * static_cast<float>(parts.size() + 1), 0.4f, 0.6f, 1.0f);
    parts.push_back(r);
    return *r;
  }
  bool InBody(const MeshRenderer& r) { return world.GetSystem<VisualRegistry>().meshGrid().InBody(r.gridSlot()); }
  bool Listed(const MeshRenderer& r) const {
    for (const render::MeshDraw& m : list.meshes)
      if (m.color == r.color) return true;
    return false;
  }
  // One frame; the grid's list must be the full walk's: the same meshes in the same order, the same
  // shadows, the same count left out.
  void ExpectSameAsFullWalk(const std::string& what) {
    world.Step(DT);
    builder.Build(world, list);
    render::SceneDrawBuilder walk;
    walk.nearViewFromGrid = false;
    render::DrawList all;
    walk.Build(world, all);
    ASSERT_EQ(list.meshes.size(), all.meshes.size()) << what;
    for (std::size_t i = 0; i < all.meshes.size(); ++i) {
      EXPECT_EQ(list.meshes[i].model, all.meshes[i].model) << what << ", mesh " << i;
      EXPECT_EQ(list.meshes[i].color, all.meshes[i].color) << what << ", mesh " << i;
      EXPECT_EQ(list.meshes[i].shape, all.meshes[i].shape) << what << ", mesh " << i;
    }
    EXPECT_EQ(list.meshesCulled, all.meshesCulled) << what;
    ASSERT_EQ(list.shadows.size(), all.shadows.size()) << what;
    for (std::size_t i = 0; i < all.shadows.size(); ++i) {
      EXPECT_EQ(list.shadows[i].center, all.shadows[i].center) << what;
      EXPECT_EQ(list.shadows[i].radius, all.shadows[i].radius) << what;
    }
  }
};

// Standing just beyond the far side of the view, a body tipped over towards the camera pokes its
// head in (the reach must hold a chain stretched straight out); then walking across that side with
// every joint flung to random turns each frame (an arm switched off and on now and then): parts poke
// in and out of view, never heard one by one.
TEST(BodyDraw, LimbsSwingingInsideTheirBodysReachAreListedAsTheFullWalkLists) {
  Street s(Vec3(0.0f));
  const float far = s.world.FindObject("Main Camera")->GetComponent<Camera>()->farClipPlane - 10.0f;  // world z
  s.root->transform().SetPosition({0.0f, 0.0f, far + 1.5f});
  MeshRenderer& head = *s.parts[5];
  s.ExpectSameAsFullWalk("upright");
  for (const MeshRenderer* r : s.parts) EXPECT_TRUE(s.InBody(*r)) << r->gameObject().name();
  EXPECT_FALSE(s.Listed(head));
  s.model->SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // lying towards the camera
  s.ExpectSameAsFullWalk("tipped over");
  EXPECT_TRUE(s.Listed(head));
  s.model->SetLocalEulerAngles({-60.0f, 0.0f, 0.0f});
  s.torso->SetLocalEulerAngles({-30.0f, 0.0f, 0.0f});
  s.ExpectSameAsFullWalk("tipped and leaning");
  EXPECT_TRUE(s.Listed(head));

  std::mt19937 rng(21);
  std::uniform_real_distribution<float> turn(-180.0f, 180.0f);
  std::vector<Transform*> joints = {s.model, s.torso, s.pole};
  for (MeshRenderer* r : s.parts) joints.push_back(&r->transform());
  int partlySeen = 0;
  for (int frame = 0; frame < 240; ++frame) {
    s.root->transform().SetPosition({0.0f, 0.0f, far + 3.0f - 0.025f * static_cast<float>(frame)});
    s.root->transform().SetLocalEulerAngles({0.0f, 3.0f * static_cast<float>(frame), 0.0f});
    for (Transform* j : joints) j->SetLocalEulerAngles({turn(rng), turn(rng), turn(rng)});
    s.parts[3]->SetEnabled(frame % 7 != 3);  // an arm switched off now and then: it leaves and joins again
    s.ExpectSameAsFullWalk("frame " + std::to_string(frame));
    if (!s.list.meshes.empty() && s.list.meshesCulled > 0) ++partlySeen;
  }
  EXPECT_GT(partlySeen, 10) << "the walk must cross the view's far side";
  for (const MeshRenderer* r : s.parts) EXPECT_TRUE(s.InBody(*r)) << r->gameObject().name();
}

// What the reach does not cover must be heard: a joint's own position or scale, or a new parent,
// can take a part far out of the reach, here into view from a body that stands out of sight. Each
// change comes after the root moved in the same frame, which has marked every part moved already.
TEST(BodyDraw, AJointsOwnChangeTakesItsPartsWhereTheyNowAre) {
  struct Case {
    const char* name;
    std::function<void(Street&)> change;
  };
  const Case cases[] = {
      {"the pole's own position", [](Street& s) { s.pole->SetLocalPosition({41.0f, 0.0f, 0.0f}); }},
      {"the model's own scale", [](Street& s) { s.model->SetLocalScale(Vec3(40.0f)); }},
      {"the lamp's own position", [](Street& s) { s.lamp->transform().SetLocalPosition({40.0f, 0.0f, 0.0f}); }},
      {"the pole under a shelf in view", [](Street& s) { s.pole->SetParent(&s.shelf->transform(), false); }},
      {"the lamp under a shelf in view", [](Street& s) { s.lamp->transform().SetParent(&s.shelf->transform(), false); }},
  };
  for (const Case& c : cases) {
    Street s({-40.0f, 0.0f, 10.0f});
    s.ExpectSameAsFullWalk(c.name);
    ASSERT_FALSE(s.Listed(*s.lamp)) << c.name;
    s.root->transform().SetPosition({-40.1f, 0.0f, 10.0f});
    c.change(s);
    s.ExpectSameAsFullWalk(c.name);
    EXPECT_TRUE(s.Listed(*s.lamp)) << c.name;
    // And the reach holds from there on: limbs swing, the body walks back out of sight.
    s.torso->SetLocalEulerAngles({0.0f, 0.0f, 120.0f});
    s.pole->SetLocalEulerAngles({0.0f, 90.0f, 45.0f});
    s.ExpectSameAsFullWalk(std::string(c.name) + ", swung");
    s.root->transform().SetPosition({-90.0f, 0.0f, 10.0f});
    s.ExpectSameAsFullWalk(std::string(c.name) + ", walked off");
  }
}

// A joint destroyed (with its parts, or after they moved elsewhere, or with a change of its own not
// yet heard), or the root destroyed after every part left it: nothing is left pointing at it.
// Run under the asan preset too.
TEST(BodyDraw, DestroyedJointsAndRootsLeaveNothingBehind) {
  struct Case {
    const char* name;
    std::function<void(Street&)> change;
  };
  const Case cases[] = {
      {"the model with every part", [](Street& s) { s.world.Destroy(s.model->gameObject()); }},
      {"the pole after its lamp moved onto the shelf",
       [](Street& s) {
         s.lamp->transform().SetParent(&s.shelf->transform(), false);
         s.world.Destroy(s.pole->gameObject());
       }},
      {"the pole with its own move unheard",
       [](Street& s) {
         s.pole->SetLocalPosition({40.0f, 0.0f, 0.0f});
         s.world.Destroy(s.pole->gameObject());
       }},
      {"the pole, bare, after its lamp moved onto the shelf and the pole moved",
       [](Street& s) {
         s.lamp->transform().SetParent(&s.shelf->transform(), false);
         s.pole->SetLocalPosition({2.0f, 0.0f, 0.0f});
         s.world.Destroy(s.pole->gameObject());
       }},
      {"the root after the model moved onto the shelf",
       [](Street& s) {
         s.model->SetParent(&s.shelf->transform(), false);
         s.world.Destroy(*s.root);
       }},
  };
  for (const Case& c : cases) {
    Street s({-3.0f, 0.0f, 10.0f});
    s.ExpectSameAsFullWalk(c.name);
    s.torso->SetLocalEulerAngles({30.0f, 0.0f, 0.0f});
    const Ref<GameObject> root(s.root);
    const Ref<Transform> model(s.model);
    c.change(s);
    s.ExpectSameAsFullWalk(c.name);
    // What is left goes on moving and swinging.
    s.shelf->transform().SetPosition({-60.0f, 0.0f, 10.0f});
    if (root) root->transform().SetPosition({2.0f, 0.0f, 10.0f});
    if (model) model->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
    s.ExpectSameAsFullWalk(std::string(c.name) + ", then moved");
    s.shelf->transform().SetPosition({1.0f, 0.0f, 10.0f});
    s.ExpectSameAsFullWalk(std::string(c.name) + ", back in view");
  }
}

}  // namespace
}  // namespace cb
