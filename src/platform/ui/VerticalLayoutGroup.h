// Stacks the active children of a HUD node from top to bottom, `spacing` points apart inside the
// padding, each keeping its height (and its width unless `childControlWidth` stretches it to the
// node's inner width). `childAlignment` places the stack when it is narrower or shorter than the node.
// Children without a RectTransform, and inactive ones, take no room. Rebuilt every frame by the
// UISystem; Rebuild() applies it at once.
#pragma once

#include "platform/scene/TypeInfo.h"
#include "platform/ui/TextAnchor.h"

namespace cb {

struct LayoutPadding {
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;  // points

  static void ReflectStruct(StructBuilder<LayoutPadding>& b) {
    b.Field("left", &LayoutPadding::left)
        .Field("right", &LayoutPadding::right)
        .Field("top", &LayoutPadding::top)
        .Field("bottom", &LayoutPadding::bottom);
  }
};

class VerticalLayoutGroup : public Component {
  CB_COMPONENT(VerticalLayoutGroup, Component)
 public:
  float spacing = 0.0f;  // points
  LayoutPadding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool reverseArrangement = false;  // bottom child first

  void Rebuild();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace cb
