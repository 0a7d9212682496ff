#include "platform/ui/UiTypes.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/ui/WorldBar.h"
#include "platform/ui/WorldText.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterUiTypes() {
  Canvas::StaticType();
  RectTransform::StaticType();
  UIGraphic::StaticType();
  UIText::StaticType();
  UIImage::StaticType();
  UIButton::StaticType();
  VerticalLayoutGroup::StaticType();
  WorldText::StaticType();
  WorldBar::StaticType();
}

}  // namespace cb
