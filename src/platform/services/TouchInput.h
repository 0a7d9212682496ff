// Touch input: fingers in screen pixels (origin bottom-left), global finger-down and finger-up events,
// and the list of fingers on the screen. Sources (tests, input scripts, SDL) queue raw events; the world
// applies them in its input pass so every listener sees them at the same point of the frame.
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace cb {

struct Finger {
  int index = -1;             // the source's finger id
  Vec2 screenPosition{0.0f};  // pixels, origin bottom-left
  Vec2 startScreenPosition{0.0f};
  Vec2 lastScreenPosition{0.0f};  // where it was at the previous input pass
  double startTime = 0.0;     // unscaled seconds when it went down
  bool down = false;          // went down in this frame's input pass
  bool up = false;            // set on the finger handed to onFingerUp; by then it is no longer listed
};

class TouchInput {
 public:
  TouchInput();

  // Raw events from a source; applied at the next Process().
  void QueueDown(int finger, Vec2 screenPosition);
  void QueueMove(int finger, Vec2 screenPosition);
  void QueueUp(int finger, Vec2 screenPosition);

  // Applies queued events in order: moves update positions, downs add a finger and fire
  // onFingerDown, ups fire onFingerUp and remove the finger. `now` is unscaled time.
  void Process(double now);

  const std::vector<Finger>& fingers() const { return fingers_; }  // fingers on the screen now
  const Finger* FindFinger(int index) const;
  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }

  Event<const Finger&> onFingerDown;
  Event<const Finger&> onFingerUp;

 private:
  enum class Kind { Down, Move, Up };
  struct Raw {
    Kind kind;
    int finger;
    Vec2 position;
  };
  std::vector<Raw> queued_;
  std::vector<Raw> processing_;
  std::vector<Finger> fingers_;
  Vec2 screenSize_{1080.0f, 1920.0f};
};

}  // namespace cb
