// Touch input: finger events in order, delivered in the frame's input pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/World.h"
#include "platform/services/TouchInput.h"

namespace cb {
namespace {

std::string Describe(const char* what, const Finger& f) {
  return std::string(what) + " " + std::to_string(f.index) + " @" + std::to_string(int(f.screenPosition.x)) + "," +
         std::to_string(int(f.screenPosition.y));
}

struct Recorder {
  std::vector<std::string> lines;
  EventHandle down, up;
  explicit Recorder(TouchInput& t) {
    down = t.onFingerDown.Add([this](const Finger& f) { lines.push_back(Describe("down", f)); });
    up = t.onFingerUp.Add([this](const Finger& f) { lines.push_back(Describe(f.up ? "up" : "up?", f)); });
  }
};

TEST(TouchInput, DownMoveUpArriveInOrderAndTheFingerListFollows) {
  TouchInput t;
  Recorder r(t);
  t.QueueDown(3, {100, 200});
  t.QueueDown(4, {900, 50});
  t.QueueDown(3, {1, 1});  // already down: ignored
  t.QueueMove(9, {5, 5});  // unknown finger: ignored
  t.QueueUp(8, {5, 5});
  t.Process(1.0);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"down 3 @100,200", "down 4 @900,50"}));
  ASSERT_EQ(t.fingers().size(), 2u);
  EXPECT_EQ(t.fingers()[0].index, 3);  // first down, first listed: the joystick finger
  EXPECT_TRUE(t.fingers()[0].down);
  EXPECT_EQ(t.fingers()[0].startTime, 1.0);

  t.QueueMove(3, {150, 260});
  t.QueueMove(3, {160, 270});
  t.Process(1.1);
  const Finger* f = t.FindFinger(3);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->down);
  EXPECT_EQ(f->screenPosition, Vec2(160, 270));
  EXPECT_EQ(f->lastScreenPosition, Vec2(100, 200));
  EXPECT_EQ(f->startScreenPosition, Vec2(100, 200));

  // A whole tap inside one frame still reports both ends, at their own positions.
  t.QueueUp(3, {170, 280});
  t.QueueDown(5, {10, 10});
  t.QueueMove(5, {20, 20});
  t.QueueUp(5, {30, 30});
  t.Process(1.2);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"down 3 @100,200", "down 4 @900,50", "up 3 @170,280", "down 5 @10,10",
                                               "up 5 @30,30"}));
  ASSERT_EQ(t.fingers().size(), 1u);
  EXPECT_EQ(t.fingers()[0].index, 4);
}

TEST(TouchInput, EventsReachListenersInTheInputPassBeforeUpdate) {
  struct Watcher : Component {
    std::function<void()> onUpdate;
    void Update() override { onUpdate(); }
  };
  World world;
  TouchInput& touch = world.touch();
  std::vector<std::string> order;
  touch.onFingerDown.Add([&](const Finger& f) {
    order.push_back("down " + std::to_string(world.time().frameCount) + (world.time().inFixedStep ? " fixed" : ""));
    // A listener that queues more input: it is applied in the next frame's pass, not this one.
    touch.QueueUp(f.index, f.screenPosition);
  });
  touch.onFingerUp.Add([&](const Finger&) { order.push_back("up " + std::to_string(world.time().frameCount)); });
  auto* w = world.CreateObject("w").AddComponent<Watcher>();
  int updates = 0;
  w->onUpdate = [&] {
    order.push_back("update " + std::to_string(world.time().frameCount));
    // Input queued during Update waits for the next frame's input pass.
    if (++updates == 2) touch.QueueDown(2, {1, 1});
  };
  touch.QueueDown(1, {540, 960});
  world.Step(0.02f);  // holds a physics step: input must still come after it
  world.Step(0.02f);
  world.Step(0.02f);
  world.Step(0.02f);
  EXPECT_EQ(order, (std::vector<std::string>{"down 0", "update 0", "up 1", "update 1", "down 2", "update 2", "up 3",
                                             "update 3"}));
  EXPECT_TRUE(touch.fingers().empty());
}

}  // namespace
}  // namespace cb
