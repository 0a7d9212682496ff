// Where a HUD node is: its rectangle in its own points (the pivot at the origin) and the matrix that
// takes those points to screen pixels (origin bottom-left), with the node's rotation and scale and its
// parents' folded in.
#pragma once

#include "platform/core/Math.h"

namespace cb {

class GameObject;

struct UIRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

struct UINodeGeometry {
  Mat4 toScreen{1.0f};  // node points -> screen pixels
  UIRect rect;          // in node points

  Vec2 ToScreen(Vec2 local) const { return Vec2(toScreen * Vec4(local, 0.0f, 1.0f)); }
  // The screen point in node points; false when the node is scaled to nothing.
  bool FromScreen(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;
};

// The geometry of `child` inside a parent of geometry `parent`: by its RectTransform, or filling the
// parent when it has none. A child carrying its own Canvas starts again from the whole screen.
UINodeGeometry ChildGeometry(const UINodeGeometry& parent, const GameObject& child);
// The geometry of any object, found by walking up to its canvas. False when no canvas is above it.
bool NodeGeometry(const GameObject& node, UINodeGeometry& out);

}  // namespace cb
