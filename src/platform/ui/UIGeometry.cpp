/*
 * Builds a node's rectangle and screen matrix from its canvas downwards, and maps screen points
 * back through that matrix for hit tests. NodeGeometry climbs to the nearest canvas, then applies
 * ChildGeometry once per level on the way back.
 */
#include "platform/ui/UIGeometry.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>  // translate, scale

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace cb {

bool UINodeGeometry::FromScreen(Vec2 screen, Vec2& local) const {
  // A scale of zero on x, y or z leaves no inverse; `local` is then left unwritten.
  if (std::fabs(glm::determinant(toScreen)) < 1e-12f) return false;
  local = Vec2(glm::inverse(toScreen) * Vec4(screen, 0.0f, 1.0f));
  return true;
}

bool UINodeGeometry::ContainsScreenPoint(Vec2 screen) const {
  Vec2 local;
  return FromScreen(screen, local) && rect.Contains(local);
}

UINodeGeometry ChildGeometry(const UINodeGeometry& parent, const GameObject& child) {
  if (const Canvas* canvas = child.GetComponent<Canvas>()) return canvas->rootGeometry();
  const RectTransform* rt = child.GetComponent<RectTransform>();
  if (!rt) return parent;
  const UIRect& p = parent.rect;
  // With a parent 0..200 wide, anchors 0.25 and 0.75, sizeDelta 20 and a centred pivot, the span
  // is 50..150, the width 120, the pivot lands at 100 and the rectangle runs -60..60.
  const Vec2 anchorLow = p.min + rt->anchorMin * p.size();
  const Vec2 anchorHigh = p.min + rt->anchorMax * p.size();
  const Vec2 size = (anchorHigh - anchorLow) + rt->sizeDelta;
  const Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * rt->pivot + rt->anchoredPosition;
  const Transform& t = child.transform();
  UINodeGeometry g;
  g.rect.min = -size * rt->pivot;
  g.rect.max = size * (Vec2(1.0f) - rt->pivot);
  // Read from the right: scale and rotate about the pivot, move it into place, then apply the
  // parent's matrix.
  g.toScreen = parent.toScreen * glm::translate(Mat4(1.0f), Vec3(pivotAt, 0.0f)) * glm::mat4_cast(t.localRotation()) *
               glm::scale(Mat4(1.0f), t.localScale());
  return g;
}

namespace {
// Walks from the canvas down to `node`; false when there is no canvas above.
bool Resolve(const GameObject& node, UINodeGeometry& out, int depth) {
  if (const Canvas* canvas = node.GetComponent<Canvas>()) {
    out = canvas->rootGeometry();
    return true;
  }
  const Transform* parent = node.transform().parent();
  // The depth limit also ends the climb if the parent chain is unreasonably long.
  if (!parent || depth > 256) return false;
  UINodeGeometry above;
  if (!Resolve(parent->gameObject(), above, depth + 1)) return false;
  out = ChildGeometry(above, node);
  return true;
}
}  // namespace

bool NodeGeometry(const GameObject& node, UINodeGeometry& out) { return Resolve(node, out, 0); }

}  // namespace cb
