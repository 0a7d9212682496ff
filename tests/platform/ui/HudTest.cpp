// The HUD layer: canvas scaling, rectangles on the screen, placing nodes at screen points, layouts,
// touches on buttons and the "over the interface" test the game uses to ignore them.
#include <gtest/gtest.h>

#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "support/Probe.h"

namespace cb {
namespace {

// These tests place widgets on a canvas of known size and compare the resulting pixels, or send
// touches and see who receives them. Hud owns the world and a root canvas, and its helpers add
// nodes and queue finger events. Queued touches take effect in World::Step, while geometry and
// raycasts are also read directly between steps. Screen points count from the bottom-left corner
// with y upward. At the default 1080 x 1920 one point is one pixel, and at 540 x 960 it is half a
// pixel.
constexpr float DT = 1.0f / 60.0f;

// A phone screen with a canvas drawn at 1080 x 1920 points.
struct Hud {
  World world;
  // Owned by the world through its object, so it is valid only as long as this Hud.
  Canvas* canvas = nullptr;

  explicit Hud(Vec2 screen = {1080.0f, 1920.0f}) {
    world.touch().SetScreenSize(screen);
    canvas = world.CreateObject("HUD").AddComponent<Canvas>();
  }
  // Both anchors are set to the same point, which makes sizeDelta the plain size of the node; a
  // test that wants a stretched node moves anchorMax afterwards. Without a parent the node goes
  // directly under the canvas. Siblings created later are drawn on top of earlier ones, so
  // creation order matters in the touch tests.
  RectTransform& Node(const char* name, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject& g = world.CreateObject(name, parent ? parent : &canvas->transform());
    auto* rt = g.AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return *rt;
  }
  // The position is an offset from the parent's centre: (0, -600) on the default screen puts the
  // middle of the button at pixel (540, 360).
  UIButton& Button(const char* name, Vec2 pos, Vec2 size, Transform* parent = nullptr) {
    RectTransform& rt = Node(name, parent, {0.5f, 0.5f}, pos, size);
    rt.gameObject().AddComponent<UIImage>();
    return *rt.gameObject().AddComponent<UIButton>();
  }
  // The press gets a step of its own; the move and the release share the next one. Equal points
  // make a plain tap, different ones a slide.
  void Tap(int finger, Vec2 down, Vec2 up) {
    world.touch().QueueDown(finger, down);
    world.Step(DT);
    world.touch().QueueMove(finger, up);
    world.touch().QueueUp(finger, up);
    world.Step(DT);
  }
};

// Checks two opposite corners in pixels, which describes the whole rectangle only while the node
// is not rotated.
void ExpectRect(const UINodeGeometry& g, Vec2 min, Vec2 max, const char* what) {
  const Vec2 a = g.ToScreen(g.rect.min), b = g.ToScreen(g.rect.max);
  EXPECT_NEAR(a.x, min.x, 0.01f) << what;
  EXPECT_NEAR(a.y, min.y, 0.01f) << what;
  EXPECT_NEAR(b.x, max.x, 0.01f) << what;
  EXPECT_NEAR(b.y, max.y, 0.01f) << what;
}

TEST(Canvas, ScaleFollowsTheScreenByWidthHeightOrABlend) {
  struct Case {
    const char* what;
    Vec2 screen;
    float match;
    float expected;
  };
  // The blend works on ratios, not on their average: a width ratio of 2 and a height ratio of 0.5
  // at match 0.5 give 2^0.5 * 0.5^0.5 = 1, where a plain mean would give 1.25.
  const Case cases[] = {
      {"half the reference size", {540, 960}, 0.5f, 0.5f},
      {"taller phone, follow width", {1080, 2400}, 0.0f, 1.0f},
      {"taller phone, follow height", {1080, 2400}, 1.0f, 1.25f},
      {"twice as wide, half as tall, blended: they cancel", {2160, 960}, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    Hud hud(c.screen);
    hud.canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(hud.canvas->ScaleFactor(), c.expected, 1e-5f) << c.what;
  }
  // With a constant pixel size the screen is divided by scaleFactor: 1080 / 2 = 540 points wide.
  Hud fixed;
  fixed.canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
  fixed.canvas->scaleFactor = 2.0f;
  EXPECT_FLOAT_EQ(fixed.canvas->size().x, 540.0f);
}

TEST(RectTransform, ScreenRectanglesFromAnchorsPivotAndParents) {
  Hud hud({540, 960});  // half the reference: one point is half a pixel
  // A score box hanging from the top-right corner, 40 points in from both edges.
  RectTransform& score = hud.Node("score", nullptr, {1, 1}, {-40, -40}, {200, 100});
  // With the pivot in its own top-right corner, the box hangs down and left from the offset point:
  // 1080 - 40 = 1040 points, or pixel 520, is its right edge.
  score.pivot = {1, 1};
  ExpectRect(score.geometry(), {540 - 20 - 100, 960 - 20 - 50}, {520, 940}, "top-right box");
  // A bar stretched across the bottom, 10 points high: anchors span the width.
  RectTransform& bar = hud.Node("bar", nullptr, {0, 0}, {0, 5}, {0, 10});
  // Once the anchors differ, sizeDelta.x is added to the span between them, so 0 means exactly as
  // wide as the canvas.
  bar.anchorMax = {1, 0};
  ExpectRect(bar.geometry(), {0, 0}, {540, 5}, "stretched bar");
  // A child centred in the score box, its parent scaled up twice from its pivot.
  RectTransform& icon = hud.Node("icon", &score.transform(), {0.5f, 0.5f}, {0, 0}, {20, 20});
  // Scaling grows the box away from its pivot at pixel (520, 940), which stays put. The centre, 50
  // and 25 pixels away before, moves to (420, 890).
  score.transform().SetLocalScale({2, 2, 1});
  EXPECT_NEAR(icon.screenPosition().x, 520 - 50 * 2, 0.01f);  // half the box in pixels, doubled
  EXPECT_NEAR(icon.screenPosition().y, 940 - 25 * 2, 0.01f);
  // Half the icon is 10 points, times the canvas scale 0.5, times the parent's scale 2.
  EXPECT_NEAR(icon.geometry().ToScreen(icon.rect().max).x - icon.screenPosition().x, 10.0f, 0.01f);
}

TEST(RectTransform, SetScreenPositionPutsThePivotOnThePointUnderAnyParent) {
  Hud hud({540, 960});
  RectTransform& panel = hud.Node("panel", nullptr, {0.25f, 0.75f}, {30, -20}, {400, 300});
  // Rotation and scale on the parent mean that a screen point cannot be turned into an anchored
  // position by an offset alone; both have to be undone.
  panel.transform().SetLocalEulerAngles({0, 0, 30});
  panel.transform().SetLocalScale({1.5f, 1.5f, 1});
  RectTransform& coin = hud.Node("coin", &panel.transform(), {0, 0}, {0, 0}, {50, 50});
  const Vec2 targets[] = {{100, 200}, {270, 480}, {0, 0}};
  for (Vec2 t : targets) {
    coin.SetScreenPosition(t);
    EXPECT_NEAR(coin.screenPosition().x, t.x, 0.01f);
    EXPECT_NEAR(coin.screenPosition().y, t.y, 0.01f);
  }
  // A tween moving anchoredPosition toward ScreenToAnchoredPosition(target) ends on the target.
  const Vec2 goal = coin.ScreenToAnchoredPosition({400, 100});
  coin.anchoredPosition = goal;
  EXPECT_NEAR(coin.screenPosition().x, 400, 0.01f);
}

TEST(VerticalLayoutGroup, StacksActiveChildrenTopToBottom) {
  Hud hud;
  RectTransform& list = hud.Node("loot", nullptr, {0, 1}, {0, 0}, {300, 1000});
  list.pivot = {0, 1};
  auto* layout = list.gameObject().AddComponent<VerticalLayoutGroup>();
  layout->spacing = 10;
  // The third value is the top padding and the fourth the bottom, as the expected rectangles below
  // show.
  layout->padding = {5, 5, 20, 0};
  RectTransform* rows[3];
  // The rows are 50, 60 and 70 points high, so a row in the wrong slot shows up in the numbers.
  // The centre anchors given here do not decide where the rows end up; the layout does.
  for (int i = 0; i < 3; ++i) rows[i] = &hud.Node("row", &list.transform(), {0.5f, 0.5f}, {0, 0}, {100, 50.0f + 10 * i});
  rows[1]->gameObject().SetActive(false);
  hud.world.Step(DT);  // the system lays out every frame

  const float top = 1920;
  ExpectRect(rows[0]->geometry(), {5, top - 20 - 50}, {105, top - 20}, "first row under the top padding");
  // The first row ends at 1850, spacing brings the next top to 1840, and a height of 70 puts the
  // bottom at 1770.
  ExpectRect(rows[2]->geometry(), {5, top - 20 - 50 - 10 - 70}, {105, top - 80}, "inactive row takes no room");

  rows[1]->gameObject().SetActive(true);
  layout->childAlignment = TextAnchor::UpperCenter;
  // The width inside the padding is 300 - 5 - 5 = 290, so a controlled row spans 5 to 295 instead
  // of keeping its 100.
  layout->childControlWidth = true;
  // Rebuild applies the changed settings at once, without waiting for a Step.
  layout->Rebuild();
  ExpectRect(rows[1]->geometry(), {5, top - 80 - 60}, {295, top - 80}, "shown again: back in its place, full width");
  ExpectRect(rows[2]->geometry(), {5, top - 150 - 70}, {295, top - 150}, "pushed down");

  layout->childControlWidth = false;
  layout->childAlignment = TextAnchor::LowerRight;
  layout->Rebuild();
  // The last row is the one that touches the bottom of the list, 1000 points below its top,
  // because the bottom padding is 0.
  EXPECT_NEAR(rows[2]->geometry().ToScreen(rows[2]->rect().min).y, top - 1000, 0.01f) << "stack sits on the bottom";
  EXPECT_NEAR(rows[2]->geometry().ToScreen(rows[2]->rect().max).x, 295, 0.01f) << "and on the right padding";
}

// Binds a button's onClick to Probe::Poke, as a scene file would.
void BindPoke(UIButton& button, test::Probe& probe) {
  // The action holds a handle to its target and a method looked up by name, so it reaches Poke
  // through the type information and not through a direct call.
  Action a;
  a.target = probe.handle();
  a.method = test::Probe::StaticType().FindMethod("Poke");
  button.onClick.Add(a);
}

TEST(UISystem, TouchThatStartsOnAButtonClicksItAndIsOverTheInterface) {
  Hud hud;
  UIButton& start = hud.Button("start", {0, -600}, {400, 150});  // 600 points below the centre
  auto* game = hud.world.CreateObject("game").AddComponent<test::Probe>();
  BindPoke(start, *game);
  int codeClicks = 0;
  // The button has two kinds of listener, onClick for actions and clicked for code; one click must
  // reach both.
  start.clicked.Add([&] { ++codeClicks; });
  UISystem& ui = hud.world.GetSystem<UISystem>();

  // The game's own finger-down handler asks whether the touch is on the interface, as the joystick does.
  std::vector<bool> overAtDown;
  // The handler runs while the Step is still handling the touch, so the interface has to know
  // about the finger by then.
  hud.world.touch().onFingerDown.Add([&](const Finger& f) { overAtDown.push_back(ui.IsPointerOverUI(f.index)); });

  const Vec2 onButton{540, 360}, offButton{540, 1200};
  hud.world.touch().QueueDown(0, onButton);
  hud.world.Step(DT);
  EXPECT_TRUE(start.isPressed());
  EXPECT_EQ(start.currentTint(), start.pressedColor);
  EXPECT_EQ(game->counter, 0) << "nothing clicks until the finger lifts";
  // Sliding off does not end the button's hold on the finger: coming back presses it again, and
  // lifting there still clicks.
  hud.world.touch().QueueMove(0, offButton);
  hud.world.Step(DT);
  EXPECT_FALSE(start.isPressed()) << "slid off: it no longer looks pressed";
  hud.world.touch().QueueMove(0, onButton);
  hud.world.Step(DT);
  EXPECT_TRUE(start.isPressed());
  hud.world.touch().QueueUp(0, onButton);
  hud.world.Step(DT);
  EXPECT_EQ(game->counter, 1);
  EXPECT_EQ(codeClicks, 1);
  EXPECT_FALSE(start.isPressed());

  hud.Tap(1, offButton, offButton);
  EXPECT_EQ(overAtDown, (std::vector<bool>{true, false})) << "on the button, then on the playfield";
  EXPECT_TRUE(ui.IsPointerOverUI(onButton));
  EXPECT_FALSE(ui.IsPointerOverUI(offButton));
  // The integer overload looks a finger up by index, while the Vec2 overload above tests a point
  // whether or not a finger is there.
  EXPECT_FALSE(ui.IsPointerOverUI(7)) << "a finger that is not on the screen";

  struct Case {
    const char* what;
    Vec2 down, up;
    bool interactable;
    int clicks;
  };
  // The button reaches 200 points sideways and 75 up or down from its centre, so a move of (150,
  // 50) stays inside it.
  const Case cases[] = {
      {"slid off before lifting: cancelled", onButton, offButton, true, 0},
      {"started off, lifted on it: not a click", offButton, onButton, true, 0},
      {"moved but stayed on it", onButton, onButton + Vec2(150, 50), true, 1},
      {"not interactable", onButton, onButton, false, 0},
  };
  for (const Case& c : cases) {
    start.interactable = c.interactable;
    // The counter is shared by all the cases, so it starts again from zero for each one.
    game->counter = 0;
    hud.Tap(2, c.down, c.up);
    EXPECT_EQ(game->counter, c.clicks) << c.what;
  }
  start.interactable = false;
  EXPECT_TRUE(ui.IsPointerOverUI(onButton)) << "a disabled button still covers the playfield";
}

TEST(UISystem, TheTopmostActiveTargetTakesTheTouch) {
  Hud hud;
  auto* game = hud.world.CreateObject("game").AddComponent<test::Probe>();
  auto* other = hud.world.CreateObject("other").AddComponent<test::Probe>();
  UIButton& under = hud.Button("under", {0, 0}, {300, 300});
  UIButton& over = hud.Button("over", {0, 0}, {200, 200});  // a later sibling: drawn on top
  BindPoke(over, *game);
  BindPoke(under, *other);
  UISystem& ui = hud.world.GetSystem<UISystem>();
  // The rim point lies 125 pixels from the centre: outside the top button's half width of 100,
  // inside the lower one's 150.
  const Vec2 centre{540, 960}, rim{540 + 125, 960};

  hud.Tap(0, centre, centre);
  EXPECT_EQ(game->counter, 1);
  EXPECT_EQ(other->counter, 0);
  hud.Tap(0, rim, rim);
  EXPECT_EQ(other->counter, 1) << "outside the top button, inside the one below";

  // A label on the top button does not swallow the touch; a raycast-target image child sends it
  // to its button.
  RectTransform& label = hud.Node("label", &over.transform(), {0.5f, 0.5f}, {0, 0}, {200, 200});
  label.gameObject().AddComponent<UIText>()->text = "PLAY";
  RectTransform& icon = hud.Node("icon", &over.transform(), {0.5f, 0.5f}, {0, 0}, {50, 50});
  icon.gameObject().AddComponent<UIImage>();
  // The icon is what the ray hits, yet the tap below still raises the counter of the button above
  // it in the hierarchy.
  EXPECT_EQ(ui.Raycast(centre), &icon.gameObject());
  hud.Tap(0, centre, centre);
  EXPECT_EQ(game->counter, 2);

  // Hidden or see-through widgets are not there for touches.
  over.gameObject().SetActive(false);
  EXPECT_EQ(ui.Raycast(centre), &under.gameObject());
  under.gameObject().GetComponent<UIImage>()->raycastTarget = false;
  EXPECT_EQ(ui.Raycast(centre), &under.gameObject()) << "the button itself still catches";
  // The image has already stopped catching touches, so with the button component disabled nothing
  // is left at this point.
  under.SetEnabled(false);
  EXPECT_FALSE(ui.IsPointerOverUI(centre));
  // The canvas goes off before the button comes back on, so the canvas alone accounts for the
  // miss.
  hud.canvas->SetEnabled(false);
  under.SetEnabled(true);
  EXPECT_FALSE(ui.IsPointerOverUI(centre)) << "a disabled canvas shows nothing";
}

TEST(UISystem, CanvasesDrawBySortingOrderAndNodesParentFirst) {
  Hud hud;
  auto* popup = hud.world.CreateObject("Popup").AddComponent<Canvas>();
  popup->sortingOrder = 5;
  auto* back = hud.world.CreateObject("Back").AddComponent<Canvas>();
  back->sortingOrder = -1;
  hud.Node("a", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10});
  RectTransform& b = hud.Node("b", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10});
  hud.Node("b1", &b.transform(), {0.5f, 0.5f}, {0, 0}, {10, 10});
  hud.Node("c", nullptr, {0.5f, 0.5f}, {0, 0}, {10, 10}).gameObject().SetActive(false);
  UISystem& ui = hud.world.GetSystem<UISystem>();
  hud.world.Step(DT);

  std::vector<std::string> order;
  for (const Canvas* c : ui.canvases())
    UISystem::ForEachNode(*c, [&](GameObject& g, const UINodeGeometry&) { order.push_back(g.name()); });
  // Canvases come in ascending sortingOrder: -1, the HUD's default, then 5. Within one, the canvas
  // object leads, b1 follows its parent b, and the inactive c is left out.
  EXPECT_EQ(order, (std::vector<std::string>{"Back", "HUD", "a", "b", "b1", "Popup"}));
}

}  // namespace
}  // namespace cb
