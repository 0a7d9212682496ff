/*
 * Places children in two passes: the first adds up their heights so the stack can be aligned as a
 * whole, and the second writes each child's rectangle from a running distance below the top edge.
 * The group joins the UISystem when enabled and leaves it when disabled. No layout result is kept
 * between calls.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace cb {

CB_DEFINE_COMPONENT(VerticalLayoutGroup)

void VerticalLayoutGroup::Reflect(TypeBuilder<VerticalLayoutGroup>& t) {
  t.Field("spacing", &VerticalLayoutGroup::spacing)
      .Field("padding", &VerticalLayoutGroup::padding)
      .Field("childAlignment", &VerticalLayoutGroup::childAlignment)
      .Field("childControlWidth", &VerticalLayoutGroup::childControlWidth)
      .Field("reverseArrangement", &VerticalLayoutGroup::reverseArrangement)
      .Method("Rebuild", &VerticalLayoutGroup::Rebuild);
}

void VerticalLayoutGroup::OnEnable() {
  world().GetSystem<UISystem>().Join(*this);
}
void VerticalLayoutGroup::OnDisable() {
  if (auto* ui = world().FindSystem<UISystem>()) ui->Leave(*this);
}

void VerticalLayoutGroup::Rebuild() {
  const RectTransform* self = GetComponent<RectTransform>();
  const Vec2 box = self ? self->size() : Vec2(0.0f);
  const float innerWidth = box.x - padding.left - padding.right;
  const Vec2 align = AnchorFraction(childAlignment);
  const auto& children = transform().children();

  // 1. The stack's height, to place it by the vertical alignment.
  auto takesPart = [](const Transform* t) -> RectTransform* {
    if (!t->gameObject().activeSelf()) return nullptr;
    return t->gameObject().GetComponent<RectTransform>();
  };
  float total = 0.0f;
  int count = 0;
  for (const Transform* t : children)
    if (RectTransform* rt = takesPart(t)) {
      total += rt->size().y;
      ++count;
    }
  if (count > 1) total += spacing * static_cast<float>(count - 1);
  // Negative when the stack is taller than the room, so a centred stack then runs over both ends.
  // With height 100, no padding and two 30-high children 10 apart, total is 70 and free 30; an
  // align.y of 0.5 starts y at 15.
  const float free = box.y - padding.top - padding.bottom - total;
  float y = padding.top + free * (1.0f - align.y);  // from the top edge down

  // 2. Each child in turn, anchored to the top-left corner of this node.
  const std::size_t n = children.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Transform* t = children[reverseArrangement ? n - 1 - k : k];
    RectTransform* rt = takesPart(t);
    if (!rt) continue;
    const Vec2 current = rt->size();
    const float w = childControlWidth ? innerWidth : current.x;
    const float h = current.y;
    const float x = padding.left + (innerWidth - w) * align.x;
    rt->anchorMin = rt->anchorMax = Vec2(0.0f, 1.0f);
    rt->sizeDelta = Vec2(w, h);
    // This places the child's pivot, measured from the top-left anchor with up positive, hence the
    // minus: y 15, h 30 and a pivot of 0.5 give -30.
    rt->anchoredPosition = Vec2(x + w * rt->pivot.x, -(y + h * (1.0f - rt->pivot.y)));
    y += h + spacing;
  }
}

}  // namespace cb
