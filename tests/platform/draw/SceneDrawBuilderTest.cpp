// The CPU half of drawing: what a scene of cameras, renderers, particles and widgets turns into.
#include <gtest/gtest.h>

#include <string>
#include <algorithm>

#include "platform/draw/DrawList.h"
#include "platform/draw/Font.h"
#include "platform/draw/OverlayBatch.h"
#include "platform/draw/PrimitiveMesh.h"
#include "platform/draw/SceneDrawBuilder.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "platform/ui/WorldBar.h"
#include "platform/ui/WorldText.h"
#include "platform/visual/Camera.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/ParticleSystem.h"
#include "platform/visual/SkinnedMeshRenderer.h"

namespace cb {
namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A camera 10 units behind the origin looking at it, on a 1000 x 1000 screen.
struct Yard {
  World world;
  render::SceneDrawBuilder builder;
  render::DrawList list;
  Yard() {
    world.touch().SetScreenSize({1000.0f, 1000.0f});
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
    cam.AddComponent<Camera>()->fieldOfView = 90.0f;
  }
  MeshRenderer& Mesh(const char* name, PrimitiveShape shape, Vec3 at, Vec3 size, Transform* parent = nullptr) {
    GameObject& g = world.CreateObject(name, parent);
    g.transform().SetLocalPosition(at);
    auto* r = g.AddComponent<MeshRenderer>();
    r->shape = shape;
    r->size = size;
    return *r;
  }
  void Build(const render::Font* font = nullptr) {
    world.Step(DT);
    builder.Build(world, list, font);
  }
};

TEST(SceneDrawBuilder, MeshesCapsulesAndShadowsUnderCharactersAndItemsOnly) {
  Yard y;
  // A character: behaviour on the root, its look in parts below a model node.
  GameObject& player = y.world.CreateObject("Player");
  player.AddComponent<Camera>()->SetEnabled(false);  // stands in for any behaviour component
  GameObject& model = y.world.CreateObject("Model", &player.transform());
  y.Mesh("Body", PrimitiveShape::Capsule, {0, 1, 0}, {1, 2, 1}, &model.transform());
  y.Mesh("Head", PrimitiveShape::Sphere, {0, 2.2f, 0}, Vec3(0.5f), &model.transform());
  y.Mesh("Floor", PrimitiveShape::Plane, {0, 0, 0}, {20, 1, 20});
  y.Mesh("Wall", PrimitiveShape::Box, {5, 1, 0}, {1, 2, 8});
  y.Mesh("Bar", PrimitiveShape::Cylinder, {4, 1.2f, 0}, {0.1f, 2.4f, 0.1f});
  y.Mesh("Soap", PrimitiveShape::Box, {-2, 0.15f, 0}, {0.5f, 0.3f, 0.3f});
  y.Mesh("Hidden", PrimitiveShape::Box, {0, 0, 0}, Vec3(1)).SetEnabled(false);
  y.Build();

  ASSERT_TRUE(y.list.hasCamera);
  // Capsule: a cylinder and two round ends; then head, floor, wall, bar and soap. The hidden box is gone.
  ASSERT_EQ(y.list.meshes.size(), 8u);
  EXPECT_EQ(y.list.meshes[0].shape, render::Shape::Cylinder);
  EXPECT_EQ(y.list.meshes[1].shape, render::Shape::Sphere);
  EXPECT_EQ(y.list.meshes[2].shape, render::Shape::Sphere);
  EXPECT_NEAR(y.list.meshes[0].model[1][1], 1.0f, 1e-5f);  // the straight part: 2 tall minus 1 wide
  EXPECT_NEAR(y.list.meshes[2].model[3][1], 1.5f, 1e-5f);  // the top end's centre
  EXPECT_NEAR(y.list.meshes[2].model[1][1], 1.0f, 1e-5f);  // a round end, not a stretched one

  // One shadow for the whole character and one for the soap; none for floor, wall, bar or hidden box.
  ASSERT_EQ(y.list.shadows.size(), 2u);
  EXPECT_EQ(y.list.shadows[0].center, Vec3(0, 0, 0));
  EXPECT_EQ(y.list.shadows[1].center, Vec3(-2, 0, 0));
  EXPECT_GT(y.list.shadows[0].radius, y.list.shadows[1].radius);
}

// Which object a part's shadow pools with is kept between frames: it must follow re-parenting that
// leaves the part active, and components coming and going on the way up.
TEST(SceneDrawBuilder, ShadowPoolsFollowReparentingAndComponentChanges) {
  Yard y;
  GameObject& player = y.world.CreateObject("Player");
  player.AddComponent<Camera>()->SetEnabled(false);  // stands in for any behaviour component
  GameObject& model = y.world.CreateObject("Model", &player.transform());
  y.Mesh("Body", PrimitiveShape::Box, {0, 1, 0}, {1, 2, 1}, &model.transform());
  MeshRenderer& head = y.Mesh("Head", PrimitiveShape::Sphere, {0, 2.2f, 0}, Vec3(0.5f), &model.transform());
  MeshRenderer& soap = y.Mesh("Soap", PrimitiveShape::Box, {0.6f, 0.15f, 0}, {0.5f, 0.3f, 0.3f});
  y.Build();
  ASSERT_EQ(y.list.shadows.size(), 2u) << "the player and the soap on the floor";

  soap.transform().SetParent(&model.transform());  // picked up: still active, now part of the player
  y.Build();
  ASSERT_EQ(y.list.shadows.size(), 1u);
  EXPECT_NEAR(y.list.shadows[0].center.x, 0.175f, 1e-5f) << "one pool over body, head and soap";

  soap.transform().SetParent(nullptr);  // dropped again
  y.Build();
  EXPECT_EQ(y.list.shadows.size(), 2u);

  Camera* own = head.gameObject().AddComponent<Camera>();  // the head becomes a thing of its own
  own->SetEnabled(false);
  y.Build();
  EXPECT_EQ(y.list.shadows.size(), 3u);

  y.world.Destroy(*own);
  y.Build();
  EXPECT_EQ(y.list.shadows.size(), 2u);
}

// Renderers are found near the view by where they stand, so whatever moves them (its own transform,
// a parent's, a new parent, its shape's offset, being hidden and shown again somewhere else) must
// bring them into the list or out of it on the very next frame, in the order they were made.
TEST(SceneDrawBuilder, MovedRenderersAreListedWhereTheyAreNow) {
  Yard y;
  GameObject& cart = y.world.CreateObject("Cart");
  cart.transform().SetPosition({-200, 0, 0});
  MeshRenderer& crate = y.Mesh("crate", PrimitiveShape::Box, Vec3(0), Vec3(1), &cart.transform());
  MeshRenderer& bench = y.Mesh("bench", PrimitiveShape::Box, {0, 0, 2}, Vec3(1));
  MeshRenderer& lamp = y.Mesh("lamp", PrimitiveShape::Box, {300, 0, -300}, Vec3(1));
  GameObject& shelf = y.world.CreateObject("Shelf");
  const char* names[] = {"crate ", "bench ", "lamp "};
  MeshRenderer* parts[] = {&crate, &bench, &lamp};
  Color colors[3];  // kept here: the bench is destroyed before the last look
  for (int i = 0; i < 3; ++i) {
    colors[i] = Color(0.1f * static_cast<float>(i + 1), 0, 0, 1);
    parts[i]->castShadows = false;
    parts[i]->color = colors[i];
  }
  auto listed = [&]() {
    y.Build();
    std::string seen;
    for (const render::MeshDraw& m : y.list.meshes)
      for (int i = 0; i < 3; ++i)
        if (m.color == colors[i]) seen += names[i];
    return seen;
  };
  EXPECT_EQ(listed(), "bench ");
  EXPECT_EQ(y.list.meshesCulled, 2u);
  cart.transform().SetPosition({0, 0, 0});  // the parent moves: its crate comes along
  EXPECT_EQ(listed(), "crate bench ");
  cart.transform().SetPosition({0, 0, -500});
  EXPECT_EQ(listed(), "bench ");
  crate.transform().SetParent(&shelf.transform(), false);  // onto a shelf at the origin
  EXPECT_EQ(listed(), "crate bench ");
  lamp.SetEnabled(false);
  lamp.transform().SetPosition({0, 1, 0});
  EXPECT_EQ(listed(), "crate bench ");
  lamp.SetEnabled(true);
  EXPECT_EQ(listed(), "crate bench lamp ");
  lamp.center = Vec3(0, 0, -400);  // offset out of sight behind the camera, no transform moved
  EXPECT_EQ(listed(), "crate bench ");
  EXPECT_EQ(y.list.meshesCulled, 1u);
  y.world.Destroy(bench.gameObject());
  EXPECT_EQ(listed(), "crate ");
}

// A part moving about inside its column's box (a limb swinging, a walker beside a long wall) stays filed
// where it is; once it leaves that box it is filed where it stands now.
TEST(SceneDrawBuilder, APartMovingInsideItsColumnsBoxIsListedOnceItLeavesIt) {
  Yard y;
  y.Mesh("wall", PrimitiveShape::Box, {-300, 0, 0}, {6, 3, 1});  // out of sight; widens its column's box
  MeshRenderer& walker = y.Mesh("walker", PrimitiveShape::Box, {-299, 0, 0}, Vec3(1));
  walker.castShadows = false;
  walker.color = Color(0.3f, 0.6f, 0.9f, 1.0f);
  auto listed = [&] {
    y.Build();
    for (const render::MeshDraw& m : y.list.meshes)
      if (m.color == walker.color) return true;
    return false;
  };
  EXPECT_FALSE(listed());
  walker.transform().SetPosition({-302, 0, 0});  // still inside the wall's column box
  EXPECT_FALSE(listed());
  walker.transform().SetPosition({0, 0, 0});  // in front of the camera
  EXPECT_TRUE(listed());
  walker.transform().SetPosition({0.3f, 0, 0.2f});  // a step within its new column
  EXPECT_TRUE(listed());
  walker.transform().SetPosition({-301, 0, 0});  // back beside the wall, out of sight
  EXPECT_FALSE(listed());
}

// Several renderers on one object all follow its moves, whichever of them is switched off and on.
TEST(SceneDrawBuilder, EveryRendererOnAMovedObjectFollowsIt) {
  Yard y;
  GameObject& bunk = y.world.CreateObject("Bunk");
  bunk.transform().SetPosition({-300, 0, 0});
  MeshRenderer* parts[3];
  for (int i = 0; i < 3; ++i) {
    parts[i] = bunk.AddComponent<MeshRenderer>();
    parts[i]->castShadows = false;
    parts[i]->color = Color(0.2f * static_cast<float>(i + 1), 0.5f, 0, 1);
  }
  auto listed = [&] {
    y.Build();
    std::string seen;
    for (const render::MeshDraw& m : y.list.meshes)
      for (int i = 0; i < 3; ++i)
        if (m.color == parts[i]->color) seen += static_cast<char>('0' + i);
    return seen;
  };
  EXPECT_EQ(listed(), "");
  bunk.transform().SetPosition({0, 0, 0});
  EXPECT_EQ(listed(), "012");
  // Off in the middle, then the first and last: the rest still follow.
  for (int off : {1, 0, 2}) {
    parts[off]->SetEnabled(false);
    bunk.transform().SetPosition({-300, 0, 0});
    listed();
    bunk.transform().SetPosition({0, 0, 0});
    std::string left;
    for (int i = 0; i < 3; ++i)
      if (parts[i]->enabled()) left += static_cast<char>('0' + i);
    EXPECT_EQ(listed(), left) << "after switching off part " << off;
  }
  for (MeshRenderer* r : {parts[2], parts[0], parts[1]}) r->SetEnabled(true);
  bunk.transform().SetPosition({-300, 0, 0});
  EXPECT_EQ(listed(), "");
  bunk.transform().SetPosition({0, 0, 0});
  EXPECT_EQ(listed(), "201");  // in the order they came back, as the registry lists them
}

// A renderer switched on again beside one still shown, on an object that stands still, is listed at
// once: nothing moved to tell the grid where it stands.
TEST(SceneDrawBuilder, ARendererSwitchedOnBesideAnotherOnAStillObjectIsListed) {
  Yard y;
  GameObject& bunk = y.world.CreateObject("Bunk");
  MeshRenderer& frame = y.Mesh("frame", PrimitiveShape::Box, Vec3(0), Vec3(1), &bunk.transform());
  auto* blanket = frame.gameObject().AddComponent<MeshRenderer>();
  for (MeshRenderer* r : {&frame, blanket}) r->castShadows = false;
  y.Build();
  EXPECT_EQ(y.list.meshes.size(), 2u);
  blanket->SetEnabled(false);
  y.Build();
  EXPECT_EQ(y.list.meshes.size(), 1u);
  blanket->SetEnabled(true);
  y.Build();
  EXPECT_EQ(y.list.meshes.size(), 2u);
}

// Only what the camera can see is listed: behind it, beside the view, past the far plane or too close
// all stay out; a box that pokes into the view from outside stays in. A shadow caster above the top of
// the view is left out but its blob on the floor, which the camera sees, is kept.
TEST(SceneDrawBuilder, MeshesOutsideTheViewAreLeftOut) {
  Yard y;  // looking along +Z from z = -10, 90 degrees wide, far plane at the camera's default
  struct Case {
    const char* name;
    Vec3 at;
    Vec3 size;
    bool drawn;
  };
  const float far = y.world.FindObject("Main Camera")->GetComponent<Camera>()->farClipPlane;
  const Case cases[] = {
      {"ahead", {0, 0, 0}, Vec3(1), true},
      {"behind", {0, 0, -20}, Vec3(1), false},
      {"far left", {-30, 0, 0}, Vec3(1), false},
      {"left edge, poking in", {-10.9f, 0, 0}, Vec3(2), true},
      {"beyond the far plane", {0, 0, far + 5.0f}, Vec3(1), false},
      {"above the view", {0, 40, 0}, Vec3(1), false},
      {"long wall across the view from outside", {-60, 0, 5}, {200, 1, 1}, true},
  };
  for (const Case& c : cases) y.Mesh(c.name, PrimitiveShape::Box, c.at, c.size).castShadows = false;
  y.Build();
  int drawn = 0;
  for (const Case& c : cases) {
    bool found = false;
    for (const render::MeshDraw& m : y.list.meshes) found |= glm::length(Vec3(m.model[3]) - c.at) < 1e-3f;
    EXPECT_EQ(found, c.drawn) << c.name;
    drawn += c.drawn ? 1 : 0;
  }
  EXPECT_EQ(y.list.meshes.size(), static_cast<std::size_t>(drawn));
  EXPECT_EQ(y.list.meshesCulled, std::size(cases) - static_cast<std::size_t>(drawn));

  // A small item hanging just above the view over the floor the camera looks down at.
  Yard top;
  GameObject& cam = *top.world.FindObject("Main Camera");
  cam.transform().SetPosition({0, 6, -6});
  cam.transform().LookAt({0, 0, 0});
  cam.GetComponent<Camera>()->fieldOfView = 40.0f;
  GameObject& item = top.world.CreateObject("Item");
  item.AddComponent<Camera>()->SetEnabled(false);  // behaviour: it casts a shadow of its own
  item.transform().SetPosition({0, 9, 0});
  top.Mesh("soap", PrimitiveShape::Box, Vec3(0), Vec3(0.3f), &item.transform());
  top.builder.groundHeight = 0.0f;
  top.Build();
  EXPECT_TRUE(top.list.meshes.empty());
  EXPECT_EQ(top.list.meshesCulled, 1u);
  // Nine units up fades a shadow away entirely, so bring it down to where its blob shows.
  item.transform().SetPosition({0, 2.4f, 2.0f});
  cam.transform().SetPosition({0, 1, -6});
  cam.transform().LookAt({0, 0, 2});
  cam.GetComponent<Camera>()->fieldOfView = 10.0f;
  top.Build();
  EXPECT_TRUE(top.list.meshes.empty());
  EXPECT_EQ(top.list.shadows.size(), 1u);
}

// Faces that look at the camera must come out counter-clockwise on the screen (OpenGL's front faces),
// so back faces can be culled; a mirrored instance is flagged so the renderer flips its front face.
TEST(SceneDrawBuilder, FrontFacesWindCounterClockwiseOnScreenAndMirrorsAreFlagged) {
  Yard y;
  // From a little above, so the flat plane is seen too; the twice-mirrored one is upside down and
  // hangs above the camera so that its plane's face is seen from below.
  GameObject& cam = *y.world.FindObject("Main Camera");
  cam.transform().SetPosition({0, 3, -10});
  cam.transform().LookAt({0, 0, 0});
  y.Mesh("plain", PrimitiveShape::Box, {-2, 0, 0}, Vec3(1));
  y.Mesh("mirrored", PrimitiveShape::Box, {2, 0, 0}, {-1, 1, 1});
  y.Mesh("twice mirrored", PrimitiveShape::Box, {0, 5, 0}, {-1, -1, 1});
  y.Build();
  ASSERT_EQ(y.list.meshes.size(), 3u);
  EXPECT_FALSE(y.list.meshes[0].mirrored);
  EXPECT_TRUE(y.list.meshes[1].mirrored);
  EXPECT_FALSE(y.list.meshes[2].mirrored);

  const Mat4 viewProj = y.list.projection * y.list.view;
  for (render::Shape shape : {render::Shape::Box, render::Shape::Sphere, render::Shape::Cylinder, render::Shape::Plane,
                              render::Shape::Cone, render::Shape::Wedge}) {
    const render::MeshData mesh = render::BuildPrimitive(shape);
    for (const render::MeshDraw& m : y.list.meshes) {
      int front = 0, wrong = 0;
      for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        Vec3 world[3];
        Vec2 screen[3];
        Vec3 normal(0.0f);
        for (int k = 0; k < 3; ++k) {
          const render::MeshVertex& v = mesh.vertices[mesh.indices[i + k]];
          world[k] = Vec3(m.model * Vec4(v.position, 1.0f));
          normal += glm::transpose(glm::inverse(glm::mat3(m.model))) * v.normal;
          const Vec4 clip = viewProj * Vec4(world[k], 1.0f);
          screen[k] = Vec2(clip) / clip.w;
        }
        const Vec3 toCamera = y.list.cameraPosition - (world[0] + world[1] + world[2]) / 3.0f;
        if (glm::dot(glm::normalize(normal), glm::normalize(toCamera)) < 0.1f) continue;  // edge-on or away
        const Vec2 e1 = screen[1] - screen[0], e2 = screen[2] - screen[0];
        const float area = e1.x * e2.y - e1.y * e2.x;
        if (std::abs(area) < 1e-9f) continue;
        ++front;
        if ((area > 0.0f) == m.mirrored) ++wrong;  // a mirrored one winds clockwise: the renderer flips it
      }
      EXPECT_GT(front, 0) << static_cast<int>(shape);
      EXPECT_EQ(wrong, 0) << "shape " << static_cast<int>(shape) << (m.mirrored ? " mirrored" : "");
    }
  }
}

TEST(SceneDrawBuilder, BlendShapeWeightWidensTheBody) {
  Yard y;
  GameObject& g = y.world.CreateObject("Prisoner");
  auto* body = g.AddComponent<SkinnedMeshRenderer>();
  body->shape = PrimitiveShape::Box;
  body->blendShapes.push_back({"Fat", {2.0f, 1.0f, 2.0f}, 0.0f});
  y.Build();
  ASSERT_EQ(y.list.meshes.size(), 1u);
  EXPECT_NEAR(glm::length(Vec3(y.list.meshes[0].model[0])), 1.0f, 1e-5f);
  body->SetBlendShapeWeight(0, 50.0f);
  y.Build();
  EXPECT_NEAR(glm::length(Vec3(y.list.meshes[0].model[0])), 1.5f, 1e-5f);
  EXPECT_NEAR(glm::length(Vec3(y.list.meshes[0].model[1])), 1.0f, 1e-5f);
}

TEST(SceneDrawBuilder, NoCameraDrawsNoSceneButStillTheHud) {
  World world;
  world.CreateObject("Box").AddComponent<MeshRenderer>();
  GameObject& hud = world.CreateObject("HUD");
  hud.AddComponent<Canvas>();
  world.CreateObject("Panel", &hud.transform()).AddComponent<UIImage>();
  world.Step(DT);
  render::SceneDrawBuilder builder;
  render::DrawList list;
  builder.Build(world, list);
  EXPECT_FALSE(list.hasCamera);
  EXPECT_TRUE(list.meshes.empty());
  EXPECT_EQ(list.hudQuads.size(), 1u);
}

TEST(SceneDrawBuilder, WorldLabelsAndBarsProjectWhereTheCameraSeesThem) {
  Yard y;
  render::Font font;
  std::string error;
  ASSERT_TRUE(font.Load(FONT, error)) << error;
  GameObject& price = y.world.CreateObject("Price");
  auto* label = price.AddComponent<WorldText>();
  label->text = "20";
  label->fontSize = 100.0f;
  label->worldUnitsPerPoint = 0.01f;  // one unit tall
  GameObject& behind = y.world.CreateObject("Behind the camera");
  behind.transform().SetPosition({0, 0, -20});
  behind.AddComponent<WorldText>()->text = "never";
  // In front of the camera but two screens to the side: too far off to show or to push a label.
  for (float x : {-45.0f, 45.0f}) {
    GameObject& far = y.world.CreateObject("Far off to the side");
    far.transform().SetPosition({x, 0, 0});
    far.AddComponent<WorldText>()->text = "far";
    far.AddComponent<WorldBar>()->size = {2.0f, 0.5f};
  }
  GameObject& bar = y.world.CreateObject("Bar");
  bar.transform().SetPosition({5, 0, 0});
  auto* wb = bar.AddComponent<WorldBar>();
  wb->size = {2.0f, 0.5f};
  wb->fillAmount = 0.25f;
  y.Build(&font);

  // 90 degrees at 10 units: 20 units span the 1000 pixels, so 50 pixels a unit.
  ASSERT_EQ(y.list.worldTexts.size(), 1u);
  EXPECT_EQ(y.list.TextOf(y.list.worldTexts[0]), "20");
  EXPECT_NEAR(y.list.worldTexts[0].anchor.x, 500.0f, 0.01f);
  EXPECT_NEAR(y.list.worldTexts[0].anchor.y, 500.0f, 0.01f);
  EXPECT_NEAR(y.list.worldTexts[0].size, 50.0f, 0.01f);
  ASSERT_EQ(y.list.worldQuads.size(), 2u);  // background and fill
  const render::QuadDraw& bg = y.list.worldQuads[0];
  const render::QuadDraw& fill = y.list.worldQuads[1];
  EXPECT_NEAR(bg.min.x, 700.0f, 0.01f);
  EXPECT_NEAR(bg.max.x, 800.0f, 0.01f);
  EXPECT_NEAR(bg.max.y - bg.min.y, 25.0f, 0.01f);
  EXPECT_NEAR((fill.max.x - fill.min.x) / (bg.max.x - bg.min.x - 2 * (fill.min.y - bg.min.y)), 0.25f, 1e-4f);
  EXPECT_LT(fill.depth, bg.depth);  // in front of its background
}

// World labels keep clear of the HUD (hidden), of the screen's sides (slid inside while their spot is
// on the screen, hidden once it is off) and of each other (stacked upwards), and one farther away than
// the player and behind him on the screen fades.
TEST(SceneDrawBuilder, WorldLabelsGiveWayToTheHudTheScreenEdgeAndThePlayer) {
  Yard y;
  render::Font font;
  std::string error;
  ASSERT_TRUE(font.Load(FONT, error)) << error;
  GameObject& hud = y.world.CreateObject("HUD");
  hud.AddComponent<Canvas>();
  GameObject& panel = y.world.CreateObject("Panel", &hud.transform());
  auto* rt = panel.AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->sizeDelta = {200.0f, 200.0f};  // the middle of the screen
  panel.AddComponent<UIImage>();
  GameObject& backdrop = y.world.CreateObject("Backdrop", &hud.transform());
  auto* full = backdrop.AddComponent<RectTransform>();
  full->anchorMin = {0.0f, 0.0f};
  full->anchorMax = {1.0f, 1.0f};
  backdrop.AddComponent<UIImage>()->color = {0.0f, 0.0f, 0.0f, 0.5f};  // dims everything: no reason to hide

  GameObject& player = y.world.CreateObject("Player");
  player.SetTag("Player");
  player.transform().SetPosition({3.0f, -1.0f, 0.0f});
  y.Mesh("body", PrimitiveShape::Capsule, {0.0f, 0.9f, 0.0f}, {0.6f, 1.8f, 0.6f}, &player.transform());

  struct Case {
    const char* text;
    Vec3 at;
    float alpha;
  };
  const Case cases[] = {
      {"under the panel", {0.0f, 0.0f, 0.0f}, 0.0f},
      {"cut by the edge", {9.9f, 0.0f, 0.0f}, 1.0f},
      {"past the edge", {10.6f, 0.0f, 0.0f}, 0.0f},
      {"in the clear", {-5.0f, 3.0f, 0.0f}, 1.0f},
      {"behind the player", {6.0f, 0.5f, 10.0f}, 0.25f},
      {"before the player", {1.5f, -0.5f, -5.0f}, 1.0f},
      {"one of two on one spot", {-5.0f, -4.0f, 0.0f}, 1.0f},
      {"the other, stacked above it", {-5.0f, -4.0f, 0.0f}, 1.0f},
  };
  for (const Case& c : cases) {
    GameObject& g = y.world.CreateObject(c.text);
    g.transform().SetPosition(c.at);
    auto* label = g.AddComponent<WorldText>();
    label->text = "42";
    label->fontSize = 40.0f;
  }
  y.Build(&font);
  ASSERT_EQ(y.list.worldTexts.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(y.list.worldTexts[i].color.a, cases[i].alpha, 1e-4f) << cases[i].text;
  const render::TextDraw& lower = y.list.worldTexts[std::size(cases) - 2];
  const render::TextDraw& upper = y.list.worldTexts[std::size(cases) - 1];
  EXPECT_NEAR(lower.anchor.y, 300.0f, 0.01f) << "the first keeps its place";
  EXPECT_GE(upper.anchor.y - lower.anchor.y, upper.size) << "labels on one spot must not cover each other";
  EXPECT_EQ(upper.anchor.x, lower.anchor.x);
  // The label cut by the side (its spot at 995 pixels) slides in by about half its width, no further.
  const float cutAt = y.list.worldTexts[1].anchor.x;
  EXPECT_LT(cutAt, 990.0f);
  EXPECT_GT(cutAt, 950.0f);
}

TEST(SceneDrawBuilder, ParticlesBecomeCameraFacingDiscs) {
  Yard y;
  GameObject& puff = y.world.CreateObject("Puff");
  auto* ps = puff.AddComponent<ParticleSystem>();
  ps->burstCount = 5;
  ps->startSpeed = 0.0f;
  ps->startSize = 2.0f;
  ps->endSize = 2.0f;
  ps->Play();
  y.Build();
  ASSERT_EQ(y.list.worldQuads.size(), 5u);
  for (const render::QuadDraw& q : y.list.worldQuads) {
    EXPECT_EQ(q.look, render::QuadLook::Circle);
    EXPECT_NEAR(q.max.x - q.min.x, 100.0f, 1.0f);  // 2 units at 50 pixels a unit
  }
}

// Effects whose particles cannot reach the screen are not projected; the list keeps exactly the
// quads that touch the screen, in their order, frame by frame: among them a big particle near the
// camera whose centre lies far off the screen but whose quad covers it, and a stream of drops made
// far above the screen that falls into it.
TEST(SceneDrawBuilder, ParticlesThatCannotReachTheScreenAreLeftOut) {
  Yard y;  // near plane 0.3, 500 pixels a unit one unit away: the screen spans -10 to 10 at the origin
  struct Effect {
    Vec3 at;
    float size;
    float gravity = 0.0f;
  };
  const Effect effects[] = {
      {{0.0f, 0.0f, 0.0f}, 0.2f},         // in view
      {{40.0f, 0.0f, 0.0f}, 0.2f},        // three screens' halves to the right
      {{0.0f, -35.0f, 0.0f}, 0.5f},       // far below
      {{0.0f, 0.0f, -20.0f}, 0.2f},       // behind the camera
      {{2.0f, 0.0f, -9.5f}, 4.0f},        // centre off the screen, its quad over most of it
      {{11.0f, 0.0f, 0.0f}, 0.2f},        // just off the right edge: projected, and off the screen
      {{5.0f, 40.0f, 0.0f}, 0.2f, 1.0f},  // drops falling from far above
  };
  for (const Effect& e : effects) {
    GameObject& g = y.world.CreateObject("Puff");
    g.transform().SetPosition(e.at);
    auto* ps = g.AddComponent<ParticleSystem>();
    ps->burstCount = 3;
    ps->startSpeed = 0.0f;
    ps->startSize = ps->endSize = e.size;
    ps->gravityModifier = e.gravity;
    if (e.gravity > 0.0f) ps->rateOverTime = 10.0f, ps->startLifetime = 4.0f, ps->looping = true;
    else ps->startLifetime = 100.0f;
    ps->Play();
  }
  auto touches = [](const render::QuadDraw& q) {
    return q.max.x >= 0.0f && q.min.x <= 1000.0f && q.max.y >= 0.0f && q.min.y <= 1000.0f;
  };
  int dropsSeen = 0;
  for (int frame = 0; frame < 200; ++frame) {
    y.builder.cullOutsideView = true;
    y.Build();
    std::vector<render::QuadDraw> culled;
    for (const render::QuadDraw& q : y.list.worldQuads)
      if (touches(q)) culled.push_back(q);
    const std::size_t listed = y.list.worldQuads.size();
    y.builder.cullOutsideView = false;
    y.builder.Build(y.world, y.list);
    std::vector<render::QuadDraw> all;
    for (const render::QuadDraw& q : y.list.worldQuads)
      if (touches(q)) all.push_back(q);
    ASSERT_EQ(culled.size(), all.size()) << "frame " << frame;
    for (std::size_t i = 0; i < all.size(); ++i)
      ASSERT_TRUE(culled[i].min == all[i].min && culled[i].max == all[i].max && culled[i].depth == all[i].depth)
          << "frame " << frame << ", quad " << i;
    if (frame == 1) {  // the effects keep their boxes from the first frame drawn on
      EXPECT_EQ(all.size(), 6u);   // the one in view and the big one
      EXPECT_EQ(listed, 9u);       // those, and the one just off the edge
      EXPECT_GT(y.list.worldQuads.size(), 15u);  // every effect but the one behind the camera
    }
    if (all.size() > 6u) ++dropsSeen;
  }
  EXPECT_GT(dropsSeen, 20) << "the drops fall into the view";
}

// A 1080 x 1920 canvas on a 540 x 960 screen: half a pixel a point.
struct Hud {
  World world;
  Transform* root = nullptr;
  Hud() {
    world.touch().SetScreenSize({540.0f, 960.0f});
    GameObject& g = world.CreateObject("HUD");
    g.AddComponent<Canvas>();
    root = &g.transform();
  }
  GameObject& Node(const char* name, Vec2 pos, Vec2 size) {
    GameObject& g = world.CreateObject(name, root);
    auto* rt = g.AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.0f, 0.0f};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return g;
  }
};

// A HUD picture turned about its centre (a spinning icon) is drawn turned, at its own size: its
// corners go round, not the box around them.
TEST(SceneDrawBuilder, TurnedHudImagesAreDrawnTurnedAtTheirOwnSize) {
  Hud h;
  GameObject& icon = h.Node("Icon", {400, 600}, {200, 100});
  icon.AddComponent<UIImage>();
  icon.transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  h.Node("Still", {800, 600}, {200, 100}).AddComponent<UIImage>();
  h.world.Step(DT);
  render::SceneDrawBuilder builder;
  render::DrawList list;
  builder.Build(h.world, list, nullptr);

  ASSERT_EQ(list.hudQuads.size(), 2u);
  const render::QuadDraw& turned = list.hudQuads[0];
  EXPECT_NEAR(turned.max.x - turned.min.x, 100.0f, 0.01f);  // 200 x 100 points at half a pixel a point
  EXPECT_NEAR(turned.max.y - turned.min.y, 50.0f, 0.01f);
  EXPECT_NEAR(turned.axis.x, 0.0f, 1e-5f);
  EXPECT_NEAR(turned.axis.y, 1.0f, 1e-5f);
  const Vec2 centre = (turned.min + turned.max) * 0.5f;
  EXPECT_NEAR(centre.x, 200.0f, 0.01f);
  EXPECT_NEAR(centre.y, 300.0f, 0.01f);
  EXPECT_EQ(list.hudQuads[1].axis, Vec2(1.0f, 0.0f));

  // The batch turns the corners: the long side now runs up the screen.
  render::Font font;
  std::string error;
  ASSERT_TRUE(font.Load(FONT, error)) << error;
  render::OverlayBatch batch;
  batch.Build(list, font);
  ASSERT_EQ(batch.vertices.size(), 12u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (int i = 0; i < 6; ++i) {
    minX = std::min(minX, batch.vertices[i].x), maxX = std::max(maxX, batch.vertices[i].x);
    minY = std::min(minY, batch.vertices[i].y), maxY = std::max(maxY, batch.vertices[i].y);
  }
  EXPECT_NEAR(maxX - minX, 50.0f, 0.01f);
  EXPECT_NEAR(maxY - minY, 100.0f, 0.01f);
  EXPECT_NEAR(batch.vertices[0].halfW, 50.0f, 0.01f);  // the look inside keeps the quad's own size
  EXPECT_NEAR(batch.vertices[6].x, list.hudQuads[1].min.x, 0.01f);  // an unturned quad as before
}

TEST(SceneDrawBuilder, HudImagesFillTintAndLabelsScaleWithTheScreen) {
  Hud h;
  auto* bar = h.Node("Goal", {200, 100}, {400, 40}).AddComponent<UIImage>();
  bar->type = ImageType::Filled;
  bar->fillAmount = 0.25f;
  bar->fillOrigin = 1;  // from the right
  GameObject& off = h.Node("Shop", {600, 600}, {200, 100});
  off.AddComponent<UIImage>()->color = {0.2f, 0.8f, 0.4f, 1.0f};
  auto* shop = off.AddComponent<UIButton>();
  shop->interactable = false;
  auto* text = h.Node("Coins", {540, 1800}, {400, 100}).AddComponent<UIText>();
  text->text = "1 250";
  text->fontSize = 64.0f;
  text->alignment = TextAnchor::MiddleRight;

  render::Font font;
  std::string error;
  ASSERT_TRUE(font.Load(FONT, error)) << error;
  h.world.Step(DT);
  render::SceneDrawBuilder builder;
  render::DrawList list;
  builder.Build(h.world, list, &font);

  ASSERT_EQ(list.hudQuads.size(), 2u);
  // The goal bar: 200 x 20 pixels centred on (100, 50); a quarter shown, from its right end.
  EXPECT_NEAR(list.hudQuads[0].min.x, 150.0f, 0.01f);
  EXPECT_NEAR(list.hudQuads[0].max.x, 200.0f, 0.01f);
  EXPECT_NEAR(list.hudQuads[0].max.y - list.hudQuads[0].min.y, 20.0f, 0.01f);
  // The disabled button takes the disabled tint.
  const Color disabled = Color(0.2f, 0.8f, 0.4f, 1.0f) * shop->disabledColor;
  EXPECT_EQ(list.hudQuads[1].color, disabled);
  // The label: 32 pixels tall, right-aligned to its box's right edge (270 + 100 pixels).
  ASSERT_EQ(list.hudTexts.size(), 1u);
  EXPECT_NEAR(list.hudTexts[0].size, 32.0f, 0.01f);
  EXPECT_EQ(list.hudTexts[0].align, render::TextAlign::Right);
  EXPECT_NEAR(list.hudTexts[0].anchor.x, 370.0f, 0.01f);
  EXPECT_GT(list.hudTexts[0].order, list.hudQuads[1].order);  // drawn after the earlier nodes
}

TEST(DrawList, RebuildingTheSameFrameKeepsEveryArrayInPlace) {
  Yard y;
  for (int i = 0; i < 50; ++i) y.Mesh("Box", PrimitiveShape::Capsule, {i * 0.1f, 0, 0}, {1, 2, 1});
  y.Build();
  const void* meshes = y.list.meshes.data();
  const std::size_t count = y.list.meshes.size();
  for (int i = 0; i < 3; ++i) y.builder.Build(y.world, y.list);
  EXPECT_EQ(y.list.meshes.data(), meshes);  // cleared, not freed
  EXPECT_EQ(y.list.meshes.size(), count);
}

}  // namespace
}  // namespace cb
