// ProgressBarPropUI: one pip of a level row; its lit part shows while the level is bought.
#pragma once

#include "platform/scene/Component.h"

namespace cb {

class ProgressBarPropUI : public Component {
  CB_COMPONENT(ProgressBarPropUI, Component)
 public:
  Ref<GameObject> activeUI;  // the lit part

  void ActiveState(bool on);
};

}  // namespace cb
