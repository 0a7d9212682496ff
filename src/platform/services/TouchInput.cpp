/*
 * Buffers raw finger events and replays them in arrival order when Process runs, updating the
 * finger list and firing the down and up events. A finger is listed from its down to its up; moves
 * and ups for an unlisted finger are dropped.
 */
#include "platform/services/TouchInput.h"

#include <algorithm>

namespace cb {

TouchInput::TouchInput() {
  queued_.reserve(64);
  processing_.reserve(64);
  fingers_.reserve(10);
}

void TouchInput::QueueDown(int finger, Vec2 p) { queued_.push_back({Kind::Down, finger, p}); }
void TouchInput::QueueMove(int finger, Vec2 p) { queued_.push_back({Kind::Move, finger, p}); }
void TouchInput::QueueUp(int finger, Vec2 p) { queued_.push_back({Kind::Up, finger, p}); }

const Finger* TouchInput::FindFinger(int index) const {
  for (const Finger& f : fingers_)
    if (f.index == index) return &f;
  return nullptr;
}

void TouchInput::Process(double now) {
  // Done before any event is applied, so the last position spans the whole pass even when several
  // moves arrive in it.
  for (Finger& f : fingers_) {
    f.down = false;
    f.lastScreenPosition = f.screenPosition;
  }
  // Events queued by listeners during the loop land in the other vector and wait for the next
  // Process, leaving this iteration undisturbed.
  processing_.swap(queued_);
  queued_.clear();
  for (const Raw& r : processing_) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.index == r.finger; });
    switch (r.kind) {
      case Kind::Down: {
        if (it != fingers_.end()) break;  // already down: a repeated down is ignored
        Finger f;
        f.index = r.finger;
        f.screenPosition = f.startScreenPosition = f.lastScreenPosition = r.position;
        f.startTime = now;
        f.down = true;
        fingers_.push_back(f);
        const Finger copy = f;  // listeners may queue more events; keep a stable value
        onFingerDown.Invoke(copy);
        break;
      }
      case Kind::Move:
        if (it != fingers_.end()) it->screenPosition = r.position;
        break;
      case Kind::Up: {
        if (it == fingers_.end()) break;
        it->screenPosition = r.position;
        // Copied because the erase invalidates the iterator. A finger that went down in this same
        // pass still has down set, so listeners see both flags.
        Finger copy = *it;
        copy.up = true;
        fingers_.erase(it);
        onFingerUp.Invoke(copy);
        break;
      }
    }
  }
  processing_.clear();
}

}  // namespace cb
