// A HUD button. A finger that goes down on it and comes up on it clicks it (sliding off before
// lifting cancels, as phone players expect). A click runs `onClick` (bound in the scene) and then
// `clicked` (for code). A button that is not interactable still covers what is under it but does not
// click. The pressed and disabled looks are tints the renderer applies to `targetGraphic`.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

class UIGraphic;

class UIButton : public Component {
  CB_COMPONENT(UIButton, Component)
 public:
  bool interactable = true;
  ActionList onClick;
  Ref<UIGraphic> targetGraphic;  // empty: the UIGraphic on the button's own object
  Color normalColor{1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  Event<> clicked;

  bool isPressed() const { return pressCount_ > 0; }  // a finger that went down on it is over it
  Color currentTint() const;
  UIGraphic* graphic() const;  // targetGraphic, or the one on this object

  // Clicks it now, when interactable, active and enabled.
  void Click();
  void SetInteractable(bool on) { interactable = on; }
  bool IsInteractable() const { return interactable; }

  void OnDisable() override { pressCount_ = 0; }

 private:
  friend class UISystem;
  int pressCount_ = 0;
};

}  // namespace cb
