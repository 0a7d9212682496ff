// Base of everything drawn on the HUD (labels, images): a colour and whether it catches touches.
// Only its subclasses are placed in scenes.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/UIGeometry.h"

namespace cb {

class UIGraphic : public Component {
  CB_COMPONENT(UIGraphic, Component)
 public:
  Color color{1.0f};
  bool raycastTarget = true;  // catches touches: a touch on it is "over the interface"

  bool visible() const { return isActiveAndEnabled() && color.a > 0.0f; }
  void SetColor(const Color& c) { color = c; }
  void SetAlpha(float a) { color.a = a; }
  void SetRaycastTarget(bool on) { raycastTarget = on; }

 protected:
  UIGraphic() = default;
};

}  // namespace cb
