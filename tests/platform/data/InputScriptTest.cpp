// Input scripts: parsing, the errors malformed lines give, and feeding fingers on the game clock.
#include <gtest/gtest.h>

#include "platform/data/InputScript.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

// Parses short scripts held in strings, then plays them into a world frame by frame. For each
// frame a test calls Pump with the time at which the frame will end, then Step, which moves the
// clock. That order matters: an event is due in the first frame whose end reaches its time. The
// error texts are compared whole, so a reworded message has to be changed here too.
TEST(InputScript, MalformedLinesNameTheirLine) {
  struct Case {
    const char* what;
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"bad time", "# start\nsoon down 0 1 2\n", "s.txt:2: expected a time in seconds (0 or more), got 'soon'"},
      {"unknown event", "0.5 tap 0 1 2\n", "s.txt:1: unknown event 'tap' (down, move, up, screenshot, background or foreground)"},
      {"missing coordinate", "0 down 0 1\n", "s.txt:1: expected 'TIME down FINGER X Y'"},
      {"bad coordinate", "0 down 0 1 y\n", "s.txt:1: expected pixel coordinates X Y, got '1 y'"},
      {"negative finger", "0 down -1 1 2\n", "s.txt:1: expected a finger number (0 or more), got '-1'"},
      {"move before down", "0 move 0 1 2\n", "s.txt:1: finger 0 is not down"},
      {"down twice", "0 down 0 1 2\n\n1 down 0 1 2\n", "s.txt:3: finger 0 is already down"},
      {"time going back", "1 down 0 1 2\n0.5 up 0 1 2\n", "s.txt:2: events go in time order; 0.5 comes before the previous line's time"},
      {"screenshot without path", "1 screenshot\n", "s.txt:1: expected 'TIME screenshot PATH' (one path without spaces)"},
      {"background with more", "1 background now\n", "s.txt:1: expected 'TIME background' alone"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.Parse(c.text, "s.txt", error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    // A failed parse keeps nothing, not even the good lines before the fault: in "down twice" the
    // first line is sound.
    EXPECT_TRUE(s.events().empty()) << c.what;
  }
}

TEST(InputScript, GoingToTheBackgroundAndBackArriveInTheirFrames) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("0.1 background\n0.3 foreground\n", "s.txt", error)) << error;
  World world;
  InputScriptPlayer player(script);
  std::vector<bool> events;
  std::vector<int> frames;
  for (int frame = 0; frame < 10; ++frame) {
    const std::size_t before = events.size();
    // The clock still shows the start of the frame here, so the length of the frame is added. No
    // screenshot list is wanted, hence the null.
    player.Pump(world.time().unscaledTime + 0.05, world.touch(), nullptr, &events);
    if (events.size() != before) frames.push_back(frame);
    world.Step(0.05f);
  }
  EXPECT_EQ(events, (std::vector<bool>{true, false}));
  // Frame 0 ends at 0.05 s, so frame 1 is the one that reaches 0.1 s and frame 5 the one that
  // reaches 0.3 s.
  EXPECT_EQ(frames, (std::vector<int>{1, 5}));
}

TEST(InputScript, FingersArriveInTheFrameThatReachesTheirTime) {
  InputScript script;
  std::string error;
  // Finger 3 shows that the index comes from the script, and the \r\n that either line ending is
  // accepted.
  ASSERT_TRUE(script.Parse("# a swipe\n0.05 down 3 100 200\r\n0.1 move 3 150 200\n0.1 screenshot shot.png\n"
                           "0.5 up 3 150 250\n",
                           "s.txt", error))
      << error;
  World world;
  std::vector<double> downs, ups;
  // The time is read while the handler runs. Getting 0.08 and not 0.04 shows that the finger
  // arrives during Step, after the clock has moved on, and not during Pump.
  world.touch().onFingerDown.Add([&](const Finger& f) { downs.push_back(world.time().unscaledTime); EXPECT_EQ(f.index, 3); });
  world.touch().onFingerUp.Add([&](const Finger& f) {
    ups.push_back(world.time().unscaledTime);
    EXPECT_EQ(f.screenPosition, Vec2(150, 250));
  });
  InputScriptPlayer player(script);
  std::vector<std::string> shots;
  const float dt = 0.04f;
  for (int frame = 0; frame < 20; ++frame) {
    player.Pump(world.time().unscaledTime + dt, world.touch(), &shots);
    world.Step(dt);
    // Frame 2 ends at 0.12 s, past the move at 0.1 s and long before the finger lifts.
    if (frame == 2) {
      ASSERT_EQ(world.touch().fingers().size(), 1u);
      EXPECT_EQ(world.touch().fingers()[0].screenPosition, Vec2(150, 200));
    }
  }
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_NEAR(downs[0], 0.08, 1e-6);  // the frame ending at 0.08 s is the first to pass 0.05 s
  ASSERT_EQ(ups.size(), 1u);
  // 0.5 s falls between the frames ending at 0.48 s and 0.52 s.
  EXPECT_NEAR(ups[0], 0.52, 1e-6);
  EXPECT_EQ(shots, std::vector<std::string>{"shot.png"});
  EXPECT_TRUE(player.finished());
  EXPECT_TRUE(world.touch().fingers().empty());
}

// A script written for a 1080 x 1920 screen lands on a 540 x 960 window at the same place on the screen.
TEST(InputScript, ScaledReplayMovesFingersToTheOtherScreen) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("0 down 0 1080 480\n", "s.txt", error)) << error;
  World world;
  InputScriptPlayer player(script);
  // The scale is worked out per axis, here 0.5 for both, so (1080, 480) becomes (540, 240).
  player.SetScale(Vec2(540.0f, 960.0f) / Vec2(1080.0f, 1920.0f));
  player.Pump(0.02, world.touch());
  world.Step(0.02f);
  ASSERT_EQ(world.touch().fingers().size(), 1u);
  EXPECT_EQ(world.touch().fingers()[0].screenPosition, Vec2(540, 240));
}

}  // namespace
}  // namespace cb
