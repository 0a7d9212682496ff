// Turns the window's pointer input into the engine's fingers: the left mouse button acts as one
// finger (down, drag, up), real touches as fingers of their own. Positions become pixels of the
// drawable with the origin at the bottom left, as the game and input scripts use them. Knows nothing
// of SDL, so the mapping is tested headless.
#pragma once

#include <array>
#include <cstdint>

#include "platform/core/Math.h"

namespace cb {
class TouchInput;
}

namespace cb::render {

class PointerInput {
 public:
  static constexpr int MAX_FINGERS = 10;

  explicit PointerInput(TouchInput& touch) : touch_(&touch) {}

  // Window size in the units mouse events use, and the drawable size in pixels (they differ on
  // high-density screens).
  void SetWindow(Vec2 windowSize, Vec2 drawableSize);

  // Mouse positions in window units, y down.
  void MouseDown(float x, float y);
  void MouseMove(float x, float y);  // ignored unless the button is held
  void MouseUp(float x, float y);

  // Touches: the device's finger id and a position normalised 0..1 over the window, y down.
  void TouchDown(std::int64_t id, float nx, float ny);
  void TouchMove(std::int64_t id, float nx, float ny);
  void TouchUp(std::int64_t id, float nx, float ny);

  // Lifts every finger at its last position (the window lost focus, or the app is closing).
  void LiftAll();

  int fingersDown() const;

 private:
  struct Slot {
    bool used = false;
    bool mouse = false;
    std::int64_t id = 0;
    Vec2 last{0.0f};
  };
  Vec2 FromWindow(float x, float y) const;
  Vec2 FromNormalised(float nx, float ny) const;
  int Find(bool mouse, std::int64_t id) const;
  int FreeSlot() const;

  TouchInput* touch_;
  Vec2 windowSize_{540.0f, 960.0f};
  Vec2 drawableSize_{540.0f, 960.0f};
  std::array<Slot, MAX_FINGERS> slots_{};  // the slot number is the finger index the game sees
};

}  // namespace cb::render
