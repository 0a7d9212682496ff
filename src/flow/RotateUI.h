// RotateUI: a HUD picture that spins endlessly about its z axis, one turn every 7 seconds.
#pragma once

#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace cb {

class RotateUI : public Component {
  CB_COMPONENT(RotateUI, Component)
 public:
  static constexpr float TURN_SECONDS = 7.0f;
  void OnEnable() override;   // a new spin at every activation
  void OnDisable() override;  // stops the spin where it is: tweens run on inactive objects too, so a
                              // spin left running would stay alive beside the next, one more at every
                              // activation

 private:
  TweenHandle spin_;
};

}  // namespace cb
