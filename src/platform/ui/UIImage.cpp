/*
 * Registers the picture's fields and setters, and works out how much of it to draw.
 */
#include "platform/ui/UIImage.h"

namespace cb {

CB_DEFINE_COMPONENT(UIImage)

void UIImage::Reflect(TypeBuilder<UIImage>& t) {
  t.Field("sprite", &UIImage::sprite)
      .Field("type", &UIImage::type)
      .Field("fillMethod", &UIImage::fillMethod)
      .Field("fillOrigin", &UIImage::fillOrigin)
      .Field("fillClockwise", &UIImage::fillClockwise)
      .Field("fillAmount", &UIImage::fillAmount)
      .Field("preserveAspect", &UIImage::preserveAspect)
      .Method("SetFillAmount", &UIImage::SetFillAmount)
      .Method("SetSprite", &UIImage::SetSprite);
}

// fillAmount stays as written: 1.4 draws as 1 when Filled, and 0.3 still draws whole when Simple.
float UIImage::drawnFill() const { return type == ImageType::Filled ? math::Clamp01(fillAmount) : 1.0f; }

}  // namespace cb
