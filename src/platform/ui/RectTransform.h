// A HUD node's place in its parent, in points: anchors (fractions of the parent's rectangle), a pivot
// (fraction of its own), the pivot's offset from the anchors and the size beyond the anchors' span.
// The object's Transform supplies rotation and scale about the pivot; its position is not used.
// anchoredPosition and sizeDelta are plain values: tweens and layouts set them directly.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/UIGeometry.h"

namespace cb {

class RectTransform : public Component {
  CB_COMPONENT(RectTransform, Component)
 public:
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  Vec2 pivot{0.5f};
  Vec2 anchoredPosition{0.0f};  // points from the anchors' reference point to the pivot
  Vec2 sizeDelta{100.0f};       // points added to the anchors' span

  // The rectangle in its own points (pivot at the origin) and its place on the screen. Off a canvas
  // the rectangle is sizeDelta and the screen is the parent's space.
  UINodeGeometry geometry() const;
  UIRect rect() const { return geometry().rect; }
  Vec2 size() const { return geometry().rect.size(); }

  // The pivot in screen pixels (origin bottom-left), and the anchoredPosition that puts it at a given
  // screen point: how coins, pop-ups and other HUD flights use positions taken from the camera.
  Vec2 screenPosition() const;
  Vec2 ScreenToAnchoredPosition(Vec2 screenPoint) const;
  void SetScreenPosition(Vec2 screenPoint) { anchoredPosition = ScreenToAnchoredPosition(screenPoint); }
  bool ContainsScreenPoint(Vec2 screenPoint) const { return geometry().ContainsScreenPoint(screenPoint); }
};

}  // namespace cb
