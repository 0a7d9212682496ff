// Draws the floating joystick while a steering finger is held: a ring where the finger anchors it
// (dragged along when the finger goes farther than the radius) and a knob under the finger. It reads
// the same fingers the game steers by; a finger that went down on the HUD steers nothing and shows
// nothing.
#pragma once

#include "platform/core/Math.h"

namespace cb {
class World;
struct Finger;
}

namespace cb::render {

struct DrawList;

class JoystickView {
 public:
  float radiusPixels = 50.0f;  // how far the anchor trails the finger, screen pixels

  void Add(World& world, DrawList& list);
  bool held() const { return finger_ >= 0; }
  Vec2 anchor() const { return anchor_; }

 private:
  static bool StartedOnHud(World& world, const Finger& finger);
  int finger_ = -1;
  Vec2 anchor_{0.0f};
};

}  // namespace cb::render
