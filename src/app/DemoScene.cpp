/*
 * Fills a World with fixed objects: a camera and a light, a walled yard with characters and items,
 * two stations and a HUD. Small helpers each create an object, add its component and set the
 * fields, and most return a reference so the caller can adjust the result. Children are attached
 * through their parent's transform, so parents are created first. The HUD's counts and the bars'
 * fills are literals that nothing here updates. The crowd is a separate layer of objects that
 * neither reads nor changes the yard.
 */
#include "app/DemoScene.h"

#include <string>

#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/ui/WorldBar.h"
#include "platform/ui/WorldText.h"
#include "platform/visual/Camera.h"
#include "platform/visual/Light.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/ParticleSystem.h"
#include "platform/visual/SkinnedMeshRenderer.h"
#include "platform/visual/SpriteRenderer.h"

namespace cb::app {
namespace {

// Takes 0xRRGGBB and scales each byte to 0..1, always opaque: 0xFF6B6B gives red 1.0, green and
// blue 107/255, about 0.42. Bits above the lowest 24 are ignored.
Color Hex(unsigned rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f};
}

// The position is local, so with a parent it is an offset from it, as for a character's head. The
// renderer is returned so a caller can change a field not covered by the parameters.
MeshRenderer& Prop(World& world, const char* name, PrimitiveShape shape, Vec3 at, Vec3 size, unsigned color,
                   Transform* parent = nullptr) {
  GameObject& g = world.CreateObject(name, parent);
  g.transform().SetLocalPosition(at);
  auto* r = g.AddComponent<MeshRenderer>();
  r->shape = shape;
  r->size = size;
  r->color = Hex(color);
  return *r;
}

// The object's origin is at the feet, so a character is placed by its spot on the floor. Head and
// nose are children and turn with the yaw; the nose sits off centre on +Z and shows which way the
// body faces.
void Character(World& world, const char* name, Vec3 at, unsigned body, unsigned head, float yaw) {
  GameObject& g = world.CreateObject(name);
  g.transform().SetLocalPosition(at);
  g.transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
  auto* r = g.AddComponent<SkinnedMeshRenderer>();
  r->shape = PrimitiveShape::Capsule;
  r->size = {0.8f, 1.3f, 0.8f};
  // Half of the 1.3 height, which lifts the capsule to stand on its origin; change the two
  // together.
  r->center = {0.0f, 0.65f, 0.0f};
  r->color = Hex(body);
  r->blendShapes.push_back({"Fat", {1.4f, 1.0f, 1.4f}, 0.0f});
  Prop(world, "Head", PrimitiveShape::Sphere, {0.0f, 1.55f, 0.0f}, Vec3(0.62f), head, &g.transform());
  Prop(world, "Nose", PrimitiveShape::Box, {0.0f, 1.55f, 0.3f}, Vec3(0.14f), 0xE8A27C, &g.transform());
}

// One point serves as both anchors and the pivot. Equal anchors keep the rectangle from stretching
// with its parent, so the size is absolute, and the offset runs between matching points: anchor
// {1, 1} with {-40, -60} puts the top right corner 40 left of and 60 below the parent's.
RectTransform& Node(World& world, const char* name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject& g = world.CreateObject(name, parent);
  auto* rt = g.AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return *rt;
}

UIImage& Image(RectTransform& rt, unsigned color, const char* sprite = "panel", float alpha = 1.0f) {
  auto* img = rt.gameObject().AddComponent<UIImage>();
  img->color = Hex(color);
  // Has to follow the colour assignment, since Hex sets alpha to 1.
  img->color.a = alpha;
  img->sprite = sprite;
  return *img;
}

UIText& Label(RectTransform& rt, const char* text, float size, unsigned color, TextAnchor align = TextAnchor::MiddleCenter) {
  auto* t = rt.gameObject().AddComponent<UIText>();
  t->text = text;
  t->fontSize = size;
  t->color = Hex(color);
  t->alignment = align;
  return *t;
}

void StationLabel(World& world, const char* text, Vec3 at, float fill) {
  GameObject& g = world.CreateObject("Price");
  g.transform().SetPosition(at);
  auto* t = g.AddComponent<WorldText>();
  t->text = text;
  t->fontSize = 60.0f;
  t->color = Hex(0xFFFFFF);
  GameObject& b = world.CreateObject("Progress");
  // The bar is an object of its own, not a child, so its place is worked out from the text's: a
  // label at height 1.5 has its bar at 0.95.
  b.transform().SetPosition(at + Vec3(0.0f, -0.55f, 0.0f));
  auto* bar = b.AddComponent<WorldBar>();
  bar->size = {1.6f, 0.2f};
  bar->color = Hex(0x7BE07B);
  bar->fillAmount = fill;
}

void Hud(World& world) {
  GameObject& root = world.CreateObject("HUD");
  root.AddComponent<Canvas>();
  Transform* hud = &root.transform();

  RectTransform& coins = Node(world, "Coins", hud, {1, 1}, {-40, -60}, {300, 110});
  Image(coins, 0x1E2A44, "panel", 0.55f);
  RectTransform& coinIcon = Node(world, "Coin Icon", &coins.transform(), {0, 0.5f}, {20, 0}, {76, 76});
  Image(coinIcon, 0xFFD23F, "coin");
  // The icon covers 20 to 96 of the panel's 300 width, and this box covers 96 to 276, so widening
  // either makes them overlap.
  RectTransform& coinText = Node(world, "Coin Count", &coins.transform(), {1, 0.5f}, {-24, 0}, {180, 90});
  Label(coinText, "1 250", 64, 0xFFFFFF, TextAnchor::MiddleRight);

  RectTransform& level = Node(world, "Level", hud, {0, 1}, {40, -60}, {260, 110});
  Image(level, 0x1E2A44, "panel", 0.55f);
  Label(level, "LEVEL 1", 54, 0xFFFFFF);

  RectTransform& loot = Node(world, "Loot", hud, {0, 1}, {40, -210}, {260, 400});
  auto* layout = loot.gameObject().AddComponent<VerticalLayoutGroup>();
  layout->spacing = 14;
  // Paired by index with the colours below; a new row needs an entry in both and a higher loop
  // bound.
  const char* rows[] = {"Soap  x 5", "Hammer  x 1", "Ball  x 2"};
  const unsigned colors[] = {0x8FE3D8, 0xC58B5C, 0xF07B3F};
  for (int i = 0; i < 3; ++i) {
    // Every row gets the same position, because the layout group is what stacks them. Three rows
    // of 80 with two gaps of 14 take 268 of the 400 height.
    RectTransform& row = Node(world, "Row", &loot.transform(), {0, 1}, {0, 0}, {260, 80});
    Image(row, 0xFFFFFF, "panel", 0.85f);
    RectTransform& dot = Node(world, "Icon", &row.transform(), {0, 0.5f}, {14, 0}, {52, 52});
    Image(dot, colors[i], "round");
    RectTransform& text = Node(world, "Name", &row.transform(), {0, 0.5f}, {80, 0}, {170, 70});
    Label(text, rows[i], 34, 0x33405A, TextAnchor::MiddleLeft);
  }

  // The two buttons are 300 wide and centred 170 either side of the middle, which leaves a gap of
  // 40 between them.
  RectTransform& upgrade = Node(world, "Upgrade", hud, {0.5f, 0}, {-170, 120}, {300, 130});
  Image(upgrade, 0x4CC46A, "button");
  upgrade.gameObject().AddComponent<UIButton>();
  Label(upgrade, "UPGRADE", 52, 0xFFFFFF);
  RectTransform& shop = Node(world, "Shop", hud, {0.5f, 0}, {170, 120}, {300, 130});
  Image(shop, 0x4CC46A, "button");
  shop.gameObject().AddComponent<UIButton>()->interactable = false;
  Label(shop, "SHOP", 52, 0xFFFFFF);

  RectTransform& goal = Node(world, "Goal", hud, {0.5f, 1}, {0, -200}, {440, 40});
  Image(goal, 0x1E2A44, "bar", 0.45f);
  // Smaller than its parent by 8 each way, so a border of 4 shows all round.
  RectTransform& goalFill = Node(world, "Goal Fill", &goal.transform(), {0.5f, 0.5f}, {0, 0}, {432, 32});
  UIImage& gf = Image(goalFill, 0xFFC857, "bar");
  gf.type = ImageType::Filled;
  gf.fillAmount = 0.6f;
}

}  // namespace

void BuildDemoScene(World& world) {
  GameObject& cam = world.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0.0f, 15.0f, -11.0f});
  // Needs the position set first, as the direction is taken from there.
  cam.transform().LookAt({0.0f, 0.0f, 1.5f});
  auto* c = cam.AddComponent<Camera>();
  c->fieldOfView = 50.0f;
  c->backgroundColor = Hex(0xA9D4EE);

  GameObject& sun = world.CreateObject("Sun");
  sun.transform().SetEulerAngles({55.0f, -35.0f, 0.0f});
  sun.AddComponent<Light>();

  // Floor, yard lines and walls.
  Prop(world, "Floor", PrimitiveShape::Plane, {0, 0, 0}, {24, 1, 30}, 0xD9D4C7);
  // Raised by 0.01 so it does not flicker against the floor plane at height 0.
  Prop(world, "Yard", PrimitiveShape::Plane, {0, 0.01f, 6}, {10, 1, 8}, 0xB9D98A);
  // Centres run from z -12 to 13 in steps of 5; at 4.6 long, the pieces leave gaps of 0.4.
  for (int i = 0; i < 6; ++i)
    Prop(world, "Wall", PrimitiveShape::Box, {-11.5f, 1.0f, -12.0f + i * 5.0f}, {1, 2, 4.6f}, 0x9FB3C8);
  for (int i = 0; i < 6; ++i)
    Prop(world, "Wall", PrimitiveShape::Box, {11.5f, 1.0f, -12.0f + i * 5.0f}, {1, 2, 4.6f}, 0x9FB3C8);
  Prop(world, "Back Wall", PrimitiveShape::Box, {0, 1.0f, 14.5f}, {24, 2, 1}, 0x8EA3BA);
  // Eight bars from x -3.5 to 3.5, just beyond the yard's far edge at z 10.
  for (int i = 0; i < 8; ++i)
    Prop(world, "Bar", PrimitiveShape::Cylinder, {-3.5f + i, 1.2f, 10.2f}, {0.12f, 2.4f, 0.12f}, 0x5B6B7D);

  // Stations: paid zones on the floor.
  Prop(world, "Cell Door Zone", PrimitiveShape::Box, {-3.3f, 0.05f, 0.5f}, {2.4f, 0.1f, 2.4f}, 0xFFC857).castShadows = false;
  Prop(world, "Trader Zone", PrimitiveShape::Box, {3.3f, 0.05f, 0.5f}, {2.4f, 0.1f, 2.4f}, 0x6CC3F0).castShadows = false;
  Prop(world, "Trader Desk", PrimitiveShape::Box, {3.3f, 0.6f, 2.4f}, {2.6f, 1.2f, 0.9f}, 0xC58B5C);

  Character(world, "Player", {0, 0, -1.2f}, 0xF28C38, 0xF6D2B0, 20.0f);
  Character(world, "Prisoner", {-4, 0, 6}, 0xF2A03D, 0xE9C4A0, 150.0f);
  Character(world, "Police", {4, 0, 7}, 0x3B5BA9, 0xF0CDAA, 210.0f);

  // Items on the floor.
  for (int i = 0; i < 5; ++i) {
    Prop(world, "Soap", PrimitiveShape::Box, {-1.8f + i * 0.9f, 0.15f, -3.6f}, {0.5f, 0.3f, 0.35f}, 0x8FE3D8);
    Prop(world, "Coin", PrimitiveShape::Cylinder, {-1.8f + i * 0.9f, 0.06f, -4.6f}, {0.45f, 0.1f, 0.45f},
         0xFFD23F);
  }
  Prop(world, "Ball", PrimitiveShape::Sphere, {2.5f, 0.3f, 5.0f}, Vec3(0.6f), 0xF07B3F);
  Prop(world, "Cone", PrimitiveShape::Cone, {-2.5f, 0.4f, 4.0f}, {0.6f, 0.8f, 0.6f}, 0xFF6B6B);

  GameObject& spark = world.CreateObject("Sparkle");
  spark.transform().SetPosition({3.3f, 0.3f, 0.5f});
  auto* ps = spark.AddComponent<ParticleSystem>();
  ps->looping = true;
  ps->burstCount = 12;
  ps->rateOverTime = 10.0f;
  ps->startColor = Hex(0xFFF3A0);
  ps->startSpeed = 2.0f;
  ps->shapeAngle = 30.0f;
  ps->startSize = 0.18f;
  // Comes last so the system starts with the settings above in place.
  ps->Play();

  GameObject& mark = world.CreateObject("Marker");
  mark.transform().SetPosition({-3.3f, 2.4f, 0.5f});
  auto* sr = mark.AddComponent<SpriteRenderer>();
  sr->sprite = "circle";
  sr->color = Hex(0xFF5A5F);
  sr->size = Vec2(0.5f);
  sr->billboard = true;

  StationLabel(world, "OPEN  20", {-3.3f, 1.5f, 0.5f}, 0.35f);
  StationLabel(world, "HAMMER  5", {3.3f, 2.1f, 2.4f}, 0.8f);
  Hud(world);
}

// Adds to whatever the world already holds, so a second call would double the crowd.
void AddDemoCrowd(World& world) {
  const PrimitiveShape shapes[] = {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                                   PrimitiveShape::Cylinder, PrimitiveShape::Cone};
  const unsigned colors[] = {0x8FE3D8, 0xFFD23F, 0xF28C38, 0x6CC3F0, 0xFF6B6B};
  for (int i = 0; i < 2000; ++i) {
    // The integer division comes before the cast, which keeps each row straight: i = 47 is column
    // 7, row 1, so x -6.5 and z -7.55. As 40 is a multiple of 5, each column holds a single shape
    // and colour.
    const Vec3 at(-10.0f + static_cast<float>(i % 40) * 0.5f, 0.2f, -8.0f + static_cast<float>(i / 40) * 0.45f);
    Prop(world, "Crowd", shapes[i % 5], at, Vec3(0.3f), colors[i % 5]);
  }
  for (int i = 0; i < 300; ++i) {
    GameObject& g = world.CreateObject("Crowd Price");
    g.transform().SetPosition({-10.0f + static_cast<float>(i % 20), 1.0f, -8.0f + static_cast<float>(i / 20) * 1.5f});
    auto* t = g.AddComponent<WorldText>();
    // Each label has its own text, 1 to 300, so no two are alike.
    t->text = std::to_string(i + 1);
    t->fontSize = 40.0f;
  }
}

}  // namespace cb::app
