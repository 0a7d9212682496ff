// StartWaving: a character that waves from the moment it is made.
#pragma once

#include "platform/scene/Component.h"

namespace cb {

class StartWaving : public Component {
  CB_COMPONENT(StartWaving, Component)
 public:
  void Awake() override;  // fires "Wave" on the animation controller of the same object
};

}  // namespace cb
