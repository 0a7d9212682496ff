// SlowmoToggler: an interface control's slow-motion switch.
#pragma once

#include "platform/scene/Component.h"

namespace cb {

class SlowmoToggler : public Component {
  CB_COMPONENT(SlowmoToggler, Component)
 public:
  static constexpr float SLOW_TIME_SCALE = 0.25f;
  void Slowmo(bool slowmo);  // time scale 0.25 when on, 1 when off
};

}  // namespace cb
