// World labels and bars are filed in the label grid by where their anchors stand: whatever they do,
// the labels drawn (which, in what order, where, stacked and faded how) must be the ones a projection
// of every label of the world gives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/draw/DrawList.h"
#include "platform/draw/Font.h"
#include "platform/draw/SceneDrawBuilder.h"
#include "platform/scene/World.h"
#include "platform/ui/WorldBar.h"
#include "platform/ui/WorldText.h"
#include "platform/visual/Camera.h"

namespace cb {
namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A camera 10 units behind the origin looking along +z, 90 degrees wide, on a 1000 x 1000 screen: at
// z = 0 the screen is 20 units across, and a label is kept while its anchor is within 30 units of
// the middle (a screen beyond each side).
struct Field {
  World world;
  render::SceneDrawBuilder builder;
  render::DrawList list;
  render::Font font;
  float far = 0.0f;

  Field() {
    world.touch().SetScreenSize({1000.0f, 1000.0f});
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
    auto* c = cam.AddComponent<Camera>();
    c->fieldOfView = 90.0f;
    far = c->farClipPlane - 10.0f;  // world z
    std::string error;
    EXPECT_TRUE(font.Load(FONT, error)) << error;
  }
  WorldText& Text(const char* text, Vec3 at, Transform* parent = nullptr) {
    GameObject& g = world.CreateObject(text, parent);
    g.transform().SetLocalPosition(at);
    auto* t = g.AddComponent<WorldText>();
    t->text = text;
    t->fontSize = 40.0f;
    return *t;
  }
  WorldBar& Bar(Vec3 at, float fill, Transform* parent = nullptr) {
    GameObject& g = world.CreateObject("bar", parent);
    g.transform().SetLocalPosition(at);
    auto* b = g.AddComponent<WorldBar>();
    b->size = {2.0f, 0.5f};
    b->fillAmount = fill;
    return *b;
  }
  // One frame; the grid's labels must be the full walk's: the same texts and quads in the same order,
  // at the same places, with the same colours (faded or hidden alike).
  void ExpectSameAsFullWalk(const std::string& what) {
    world.Step(DT);
    builder.Build(world, list, &font);
    render::SceneDrawBuilder walk;
    walk.nearViewFromGrid = false;
    render::DrawList all;
    walk.Build(world, all, &font);
    ASSERT_EQ(list.worldTexts.size(), all.worldTexts.size()) << what;
    for (std::size_t i = 0; i < all.worldTexts.size(); ++i) {
      const render::TextDraw &a = list.worldTexts[i], &b = all.worldTexts[i];
      EXPECT_EQ(list.TextOf(a), all.TextOf(b)) << what << ", text " << i;
      EXPECT_EQ(a.anchor, b.anchor) << what << ", text " << i;
      EXPECT_EQ(a.size, b.size) << what << ", text " << i;
      EXPECT_EQ(a.color, b.color) << what << ", text " << i;
      EXPECT_EQ(a.depth, b.depth) << what << ", text " << i;
    }
    ASSERT_EQ(list.worldQuads.size(), all.worldQuads.size()) << what;
    for (std::size_t i = 0; i < all.worldQuads.size(); ++i) {
      const render::QuadDraw &a = list.worldQuads[i], &b = all.worldQuads[i];
      EXPECT_EQ(a.min, b.min) << what << ", quad " << i;
      EXPECT_EQ(a.max, b.max) << what << ", quad " << i;
      EXPECT_EQ(a.color, b.color) << what << ", quad " << i;
      EXPECT_EQ(a.depth, b.depth) << what << ", quad " << i;
    }
  }
  bool Drawn(const char* text) const {
    for (const render::TextDraw& t : list.worldTexts)
      if (list.TextOf(t) == text) return true;
    return false;
  }
};

// Anchors on either side of every edge of the rule: a screen beyond the screen's sides, the near and
// far planes, and behind the camera; through a turned, scaled parent and an offset too. A column
// holding one must never be passed over while the projection keeps it.
TEST(LabelDraw, AnchorsAtTheEdgeOfWhatIsKeptAreListedAsTheFullWalkLists) {
  Field f;
  struct Case {
    const char* text;
    Vec3 at;
    bool kept;
  };
  const float e = 0.01f;
  const Case cases[] = {
      {"right, inside", {30.0f - e, 0.0f, 0.0f}, true},   {"right, outside", {30.0f + e, 0.0f, 0.0f}, false},
      {"left, inside", {-30.0f + e, 0.0f, 0.0f}, true},   {"left, outside", {-30.0f - e, 0.0f, 0.0f}, false},
      {"top, inside", {0.0f, 30.0f - e, 0.0f}, true},     {"top, outside", {0.0f, 30.0f + e, 0.0f}, false},
      {"bottom, inside", {0.0f, -30.0f + e, 0.0f}, true}, {"bottom, outside", {0.0f, -30.0f - e, 0.0f}, false},
      {"far, inside", {0.0f, 0.0f, f.far - 1.0f}, true},  {"far, outside", {0.0f, 0.0f, f.far + 1.0f}, false},
      {"near, inside", {0.0f, 0.0f, -9.5f}, true},        {"near, outside", {0.0f, 0.0f, -9.8f}, false},
      {"behind", {0.0f, 0.0f, -30.0f}, false},
  };
  for (const Case& c : cases) f.Text(c.text, c.at).fontSize = 4000.0f;  // big enough to read from afar
  // On a parent turned a quarter about y and doubled: local (0, 0, -14.99) lies at x = 29.98.
  GameObject& cart = f.world.CreateObject("cart");
  cart.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  cart.transform().SetLocalScale(Vec3(2.0f));
  f.Text("turned", {0.0f, 0.0f, -14.99f}, &cart.transform()).fontSize = 4000.0f;
  WorldBar& offsetBar = f.Bar(Vec3(0.0f), 0.5f);
  offsetBar.offset = {-30.0f + e, 0.0f, 0.0f};
  f.ExpectSameAsFullWalk("standing");
  for (const Case& c : cases) EXPECT_EQ(f.Drawn(c.text), c.kept) << c.text;
  EXPECT_TRUE(f.Drawn("turned"));
  EXPECT_EQ(f.list.worldQuads.size(), 2u) << "the bar through its offset";

  // Each pushed just across its edge the other way.
  for (Transform* t : {&f.world.FindObject("right, inside")->transform(), &f.world.FindObject("right, outside")->transform()})
    t->SetPosition(t->position() + Vec3(t->position().x < 30.0f ? 2 * e : -2 * e, 0.0f, 0.0f));
  cart.transform().SetLocalScale(Vec3(2.01f));  // the turned one leaves
  f.ExpectSameAsFullWalk("crossed");
  EXPECT_FALSE(f.Drawn("right, inside"));
  EXPECT_TRUE(f.Drawn("right, outside"));
  EXPECT_FALSE(f.Drawn("turned"));
}

// Labels and bars walking in and out of what is kept, carried by parents, sharing objects, appearing,
// hiding in every way, destroyed, their offsets changed: every frame the full walk's list.
TEST(LabelDraw, LabelsMovingAppearingHidingAndDestroyedAreListedAsTheFullWalkLists) {
  Field f;
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> x(-70.0f, 70.0f), y(-20.0f, 20.0f), z(-20.0f, 120.0f), unit(0.0f, 1.0f);
  auto anywhere = [&]() { return Vec3(x(rng), y(rng), z(rng)); };
  std::vector<GameObject*> carts;
  for (int i = 0; i < 6; ++i) {
    carts.push_back(&f.world.CreateObject("cart"));
    carts.back()->transform().SetPosition(anywhere());
  }
  std::vector<GameObject*> things;  // each with a label or a bar, some with both
  int made = 0;
  auto make = [&]() {
    const std::string name = "label " + std::to_string(made++);
    Transform* parent = unit(rng) < 0.4f ? &carts[rng() % carts.size()]->transform() : nullptr;
    const Vec3 at = parent ? Vec3(x(rng), y(rng), 0.0f) * 0.1f : anywhere();
    GameObject* g;
    if (unit(rng) < 0.5f) {
      g = &f.Text(name.c_str(), at, parent).gameObject();
      if (unit(rng) < 0.3f) g->AddComponent<WorldBar>()->fillAmount = unit(rng);
    } else {
      g = &f.Bar(at, unit(rng), parent).gameObject();
    }
    things.push_back(g);
  };
  for (int i = 0; i < 60; ++i) make();

  int mixed = 0;  // frames with labels both kept and left out
  for (int frame = 0; frame < 300; ++frame) {
    for (GameObject* c : carts)
      if (unit(rng) < 0.3f) c->transform().SetPosition(c->transform().position() + Vec3(x(rng), 0.0f, z(rng) - 50.0f) * 0.2f);
    for (std::size_t i = 0; i < things.size(); ++i) {
      GameObject& g = *things[i];
      WorldText* text = g.GetComponent<WorldText>();
      WorldBar* bar = g.GetComponent<WorldBar>();
      const float roll = unit(rng);
      if (roll < 0.15f) {
        g.transform().SetPosition(g.transform().position() + Vec3(x(rng), y(rng), z(rng) - 50.0f) * 0.1f);  // a step
      } else if (roll < 0.18f) {
        g.transform().SetPosition(anywhere());  // a jump
      } else if (roll < 0.21f) {
        g.SetActive(!g.activeSelf());
      } else if (roll < 0.23f && text) {
        text->SetEnabled(!text->enabled());
      } else if (roll < 0.25f && bar) {
        bar->SetEnabled(!bar->enabled());
      } else if (roll < 0.27f && text) {
        text->text = text->text.empty() ? g.name() : "";
      } else if (roll < 0.29f && text) {
        text->color.a = text->color.a > 0.0f ? 0.0f : 1.0f;
      } else if (roll < 0.31f && text && f.Drawn(text->text.c_str())) {
        // An offset moves no transform: caught as its column is looked at (here, one on the screen).
        const Vec3 offset(x(rng) * 0.1f, 0.0f, 0.0f);
        text->offset = offset;
        if (bar) bar->offset = offset;
      } else if (roll < 0.33f) {
        g.transform().SetParent(unit(rng) < 0.5f ? &carts[rng() % carts.size()]->transform() : nullptr);
      } else if (roll < 0.35f) {
        f.world.Destroy(g);
        things[i] = things.back();
        things.pop_back();
        make();
      }
    }
    f.ExpectSameAsFullWalk("frame " + std::to_string(frame));
    if (::testing::Test::HasFatalFailure()) return;
    std::size_t showing = 0;
    for (const GameObject* g : things)
      if (const WorldText* t = g->GetComponent<WorldText>(); t && t->visible() && !t->text.empty()) ++showing;
    if (!f.list.worldTexts.empty() && f.list.worldTexts.size() < showing) ++mixed;
  }
  EXPECT_GT(mixed, 250) << "the labels must walk in and out of what is kept";
}

}  // namespace
}  // namespace cb
