// The root of a screen-space HUD: it covers the whole screen, and its children are laid out in
// points. With ScaleWithScreenSize a point is one pixel at `referenceResolution` and scales with the
// screen, blending the width and height ratios by `matchWidthOrHeight` (0 follows the width, 1 the
// height) so a HUD keeps its look on any phone. Canvases are drawn by `sortingOrder`, higher on top.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/UIGeometry.h"

namespace cb {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

template <>
struct EnumInfo<CanvasScaleMode> {
  static constexpr bool defined = true;
  static std::vector<std::pair<std::string, int>> Values() {
    return {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
  }
};

class Canvas : public Component {
  CB_COMPONENT(Canvas, Component)
 public:
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080.0f, 1920.0f};  // pixels
  float matchWidthOrHeight = 0.5f;
  float scaleFactor = 1.0f;  // pixels per point in ConstantPixelSize
  int sortingOrder = 0;

  float ScaleFactor() const;       // pixels per point now
  Vec2 size() const;               // the screen in points
  UINodeGeometry rootGeometry() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace cb
