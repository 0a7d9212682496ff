// InstructionsHandler: an instruction sign that shows itself while the player character is near.
#pragma once

#include "platform/scene/Component.h"

namespace cb {

class PlayerCharacter;
class TweenAnimation;

class InstructionsHandler : public Component {
  CB_COMPONENT(InstructionsHandler, Component)
 public:
  Ref<TweenAnimation> HideAndShowAnimation;  // played forward to show, backwards to hide
  float showDistance = 3.0f;                 // world units
  bool IsShowed = false;
  Ref<PlayerCharacter> player;

  void Update() override;
};

}  // namespace cb
