// The window's pointer as the game's fingers: the mouse is one finger, touches are fingers, positions
// are drawable pixels from the bottom left; and a session with the mouse reads to the game exactly as
// the same gestures written as an input script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/InputScript.h"
#include "platform/draw/DrawList.h"
#include "platform/draw/JoystickView.h"
#include "platform/draw/PointerInput.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISystem.h"

namespace cb {
namespace {

constexpr float DT = 1.0f / 60.0f;

// What the game hears: every finger-down and -up, whether it started on the HUD (and so must not
// steer), and every button click.
struct Listener {
  std::vector<std::string> log;
  void Attach(World& world) {
    world.touch().onFingerDown.Add([this, &world](const Finger& f) {
      const bool overUi = world.GetSystem<UISystem>().IsPointerOverUI(f.screenPosition);
      log.push_back("down " + std::to_string(f.index) + " " + Pos(f.screenPosition) + (overUi ? " hud" : " steer"));
    });
    world.touch().onFingerUp.Add(
        [this](const Finger& f) { log.push_back("up " + std::to_string(f.index) + " " + Pos(f.screenPosition)); });
  }
  static std::string Pos(Vec2 p) { return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)); }
};

// A 540 x 960 screen with one button in the lower middle (a 1080 x 1920 canvas at half scale).
struct Game {
  World world;
  Listener listener;
  UIButton* button = nullptr;
  Game() {
    world.touch().SetScreenSize({540.0f, 960.0f});
    GameObject& hud = world.CreateObject("HUD");
    hud.AddComponent<Canvas>();
    GameObject& b = world.CreateObject("Play", &hud.transform());
    auto* rt = b.AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.0f};
    rt->anchoredPosition = {0.0f, 200.0f};
    rt->sizeDelta = {400.0f, 160.0f};  // pixels 170..370 x 60..140
    b.AddComponent<UIImage>();
    button = b.AddComponent<UIButton>();
    button->clicked.Add([this] { listener.log.push_back("click"); });
    listener.Attach(world);
  }
};

TEST(PointerInput, MouseIsOneFingerInDrawablePixelsFromTheBottomLeft) {
  World world;
  render::PointerInput pointer(world.touch());
  pointer.SetWindow({540.0f, 960.0f}, {1080.0f, 1920.0f});  // a high-density screen: two pixels a unit
  std::vector<std::string> log;
  world.touch().onFingerDown.Add([&](const Finger& f) { log.push_back("down " + std::to_string(f.index) + " " + Listener::Pos(f.screenPosition)); });
  world.touch().onFingerUp.Add([&](const Finger& f) { log.push_back("up " + std::to_string(f.index) + " " + Listener::Pos(f.screenPosition)); });

  pointer.MouseMove(10, 10);  // no button held: nothing
  pointer.MouseDown(100, 900);
  pointer.MouseDown(100, 900);  // a repeated down is the same finger
  world.Step(DT);
  pointer.MouseMove(120, 880);
  world.Step(DT);
  ASSERT_NE(world.touch().FindFinger(0), nullptr);
  EXPECT_EQ(world.touch().FindFinger(0)->screenPosition, Vec2(240.0f, 160.0f));
  pointer.MouseUp(130, 870);
  world.Step(DT);
  EXPECT_EQ(log, (std::vector<std::string>{"down 0 200,120", "up 0 260,180"}));
  EXPECT_TRUE(world.touch().fingers().empty());
}

TEST(PointerInput, TouchesTakeTheLowestFreeFingerAndLiftAllReleasesEveryOne) {
  World world;
  render::PointerInput pointer(world.touch());
  pointer.SetWindow({540.0f, 960.0f}, {540.0f, 960.0f});
  std::vector<int> downs, ups;
  world.touch().onFingerDown.Add([&](const Finger& f) { downs.push_back(f.index); });
  world.touch().onFingerUp.Add([&](const Finger& f) { ups.push_back(f.index); });

  pointer.TouchDown(7001, 0.5f, 0.5f);
  pointer.MouseDown(10, 10);          // the mouse shares the numbering: finger 1
  pointer.TouchDown(7002, 0.25f, 0.0f);
  world.Step(DT);
  pointer.TouchUp(7001, 0.5f, 0.5f);  // frees finger 0 ...
  pointer.TouchDown(7003, 1.0f, 1.0f);  // ... which the next touch takes
  pointer.TouchMove(9999, 0.1f, 0.1f);  // an unknown touch is ignored
  world.Step(DT);
  EXPECT_EQ(downs, (std::vector<int>{0, 1, 2, 0}));
  const Finger* f2 = world.touch().FindFinger(2);
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(f2->screenPosition, Vec2(135.0f, 960.0f));  // y down at the top edge becomes 960
  EXPECT_EQ(world.touch().FindFinger(0)->screenPosition, Vec2(540.0f, 0.0f));

  pointer.LiftAll();  // the window lost focus
  world.Step(DT);
  EXPECT_EQ(ups, (std::vector<int>{0, 0, 1, 2}));
  EXPECT_EQ(pointer.fingersDown(), 0);
  EXPECT_TRUE(world.touch().fingers().empty());
}

// A tap on the button, a drag that starts on the button and slides off, and a drag across the yard:
// once as an input script, once as mouse events in a 540 x 960 window.
TEST(PointerInput, MouseSessionMatchesTheSameInputScript) {
  Game scripted;
  InputScript script;
  std::string error;
  // Times in the middle of frames 0, 3, 6, 9, 12, 18, 21 and 24.
  ASSERT_TRUE(script.Parse("0.008 down 0 270 100\n"
                           "0.058 up 0 270 100\n"
                           "0.108 down 0 200 90\n"
                           "0.158 move 0 200 400\n"
                           "0.208 up 0 200 400\n"
                           "0.308 down 0 300 600\n"
                           "0.358 move 0 350 650\n"
                           "0.408 up 0 350 650\n",
                           "taps.txt", error))
      << error;
  InputScriptPlayer player(script);

  Game mouse;
  render::PointerInput pointer(mouse.world.touch());
  pointer.SetWindow({540.0f, 960.0f}, {540.0f, 960.0f});
  // The same gestures in window coordinates (y down): frame by frame at the scripted times.
  struct MouseStep {
    int frame;
    char kind;
    float x, y;
  };
  const MouseStep steps[] = {{0, 'd', 270, 860}, {3, 'u', 270, 860}, {6, 'd', 200, 870}, {9, 'm', 200, 560},
                             {12, 'u', 200, 560}, {18, 'd', 300, 360}, {21, 'm', 350, 310}, {24, 'u', 350, 310}};
  for (int frame = 0; frame < 30; ++frame) {
    player.Pump(scripted.world.time().unscaledTime + DT, scripted.world.touch());
    scripted.world.Step(DT);
    for (const MouseStep& s : steps)
      if (s.frame == frame) {
        if (s.kind == 'd') pointer.MouseDown(s.x, s.y);
        if (s.kind == 'm') pointer.MouseMove(s.x, s.y);
        if (s.kind == 'u') pointer.MouseUp(s.x, s.y);
      }
    mouse.world.Step(DT);
  }
  // The HUD hears the lift before the game's own listener, so the click comes first.
  const std::vector<std::string> expected = {"down 0 270,100 hud", "click", "up 0 270,100",
                                             "down 0 200,90 hud",  "up 0 200,400",  // slid off: no click
                                             "down 0 300,600 steer", "up 0 350,650"};
  EXPECT_EQ(scripted.listener.log, expected);
  EXPECT_EQ(mouse.listener.log, expected);
}

// The floating joystick: drawn at its anchor while a steering finger is held, the anchor trailing a
// finger that goes farther than the radius; a finger that went down on the button shows none.
TEST(JoystickView, FollowsTheSteeringFingerAndIgnoresTouchesOnTheHud) {
  Game game;
  render::JoystickView joystick;
  joystick.radiusPixels = 50.0f;
  render::DrawList list;
  auto frame = [&] {
    game.world.Step(DT);
    list.Clear();
    list.screenSize = game.world.touch().screenSize();
    joystick.Add(game.world, list);
  };
  TouchInput& touch = game.world.touch();
  touch.QueueDown(0, {270, 100});  // on the button
  frame();
  EXPECT_FALSE(joystick.held());
  EXPECT_TRUE(list.hudQuads.empty());
  touch.QueueUp(0, {270, 100});
  frame();

  touch.QueueDown(1, {300, 600});
  frame();
  ASSERT_TRUE(joystick.held());
  EXPECT_EQ(joystick.anchor(), Vec2(300, 600));
  ASSERT_EQ(list.hudQuads.size(), 3u);  // base, ring, knob
  EXPECT_EQ((list.hudQuads[0].min + list.hudQuads[0].max) * 0.5f, Vec2(300, 600));
  touch.QueueMove(1, {330, 640});  // 50 away: still inside
  frame();
  EXPECT_EQ(joystick.anchor(), Vec2(300, 600));
  touch.QueueMove(1, {390, 720});  // 150 away: the anchor is dragged to 50 behind the finger
  frame();
  EXPECT_NEAR(joystick.anchor().x, 360.0f, 1e-3f);
  EXPECT_NEAR(joystick.anchor().y, 680.0f, 1e-3f);
  touch.QueueUp(1, {390, 720});
  frame();
  EXPECT_FALSE(joystick.held());
  EXPECT_TRUE(list.hudQuads.empty());
}

}  // namespace
}  // namespace cb
