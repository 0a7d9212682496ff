/*
 * Picks the graphic a button tints and the colour for its current state, and runs its click
 * actions.
 */
#include "platform/ui/UIButton.h"

#include "platform/ui/UIGraphic.h"

namespace cb {

CB_DEFINE_COMPONENT(UIButton)

void UIButton::Reflect(TypeBuilder<UIButton>& t) {
  t.Field("interactable", &UIButton::interactable)
      .Field("onClick", &UIButton::onClick)
      .Field("targetGraphic", &UIButton::targetGraphic)
      .Field("normalColor", &UIButton::normalColor)
      .Field("pressedColor", &UIButton::pressedColor)
      .Field("disabledColor", &UIButton::disabledColor)
      .Method("Click", &UIButton::Click)
      .Method("SetInteractable", &UIButton::SetInteractable)
      .Method("SetEnabled", &Component::SetEnabled);
}

UIGraphic* UIButton::graphic() const {
  if (UIGraphic* g = targetGraphic.Get()) return g;
  return GetComponent<UIGraphic>();
}

// Disabled wins over pressed, even while a finger is still held on the button.
Color UIButton::currentTint() const {
  if (!interactable) return disabledColor;
  return isPressed() ? pressedColor : normalColor;
}

// Tests the state itself, so a call from code meets the same conditions as a finger's tap.
void UIButton::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  onClick.Invoke();
  clicked.Invoke();
}

}  // namespace cb
