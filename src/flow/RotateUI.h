// RotateUI: a HUD picture that spins endlessly about its z axis, one turn every 7 seconds.
#pragma once

#include "platform/scene/Component.h"

namespace cb {

class RotateUI : public Component {
  CB_COMPONENT(RotateUI, Component)
 public:
  static constexpr float TURN_SECONDS = 7.0f;
  void OnEnable() override;  // a new spin at every activation
};

}  // namespace cb
