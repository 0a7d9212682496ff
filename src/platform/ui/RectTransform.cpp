#include "platform/ui/RectTransform.h"

#include "platform/scene/GameObject.h"

namespace cb {

CB_DEFINE_COMPONENT(RectTransform)

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

UINodeGeometry RectTransform::geometry() const {
  UINodeGeometry g;
  if (NodeGeometry(gameObject(), g)) return g;
  // Off a canvas: a rectangle of sizeDelta with its pivot at anchoredPosition.
  return ChildGeometry(UINodeGeometry{}, gameObject());
}

Vec2 RectTransform::screenPosition() const { return geometry().ToScreen(Vec2(0.0f)); }

Vec2 RectTransform::ScreenToAnchoredPosition(Vec2 screenPoint) const {
  // The pivot moves one for one with anchoredPosition in the parent's points, so the parent's
  // inverse turns the screen offset into the change needed.
  UINodeGeometry parent;
  const Transform* p = transform().parent();
  if (!p || !NodeGeometry(p->gameObject(), parent)) return anchoredPosition + (screenPoint - screenPosition());
  const Vec2 now = screenPosition();
  Vec2 a, b;
  if (!parent.FromScreen(now, a) || !parent.FromScreen(screenPoint, b)) return anchoredPosition;
  return anchoredPosition + (b - a);
}

}  // namespace cb
