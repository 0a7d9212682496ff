/*
 * Registers the colour, the touch flag and their setters with the type builder, along with the
 * inherited SetEnabled.
 */
#include "platform/ui/UIGraphic.h"

namespace cb {

CB_DEFINE_COMPONENT(UIGraphic)

void UIGraphic::Reflect(TypeBuilder<UIGraphic>& t) {
  t.Field("color", &UIGraphic::color)
      .Field("raycastTarget", &UIGraphic::raycastTarget)
      .Method("SetAlpha", &UIGraphic::SetAlpha)
      .Method("SetRaycastTarget", &UIGraphic::SetRaycastTarget)
      .Method("SetEnabled", &Component::SetEnabled);
}

}  // namespace cb
