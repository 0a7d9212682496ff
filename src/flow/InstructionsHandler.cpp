/*
 * Shows a sign when the player comes near and hides it when the player leaves, by running one
 * animation forwards or backwards.
 */
#include "flow/InstructionsHandler.h"

#include "game/PlayerCharacter.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenAnimation.h"

namespace cb {

CB_DEFINE_COMPONENT(InstructionsHandler)

void InstructionsHandler::Reflect(TypeBuilder<InstructionsHandler>& t) {
  t.Field("HideAndShowAnimation", &InstructionsHandler::HideAndShowAnimation)
      .Field("showDistance", &InstructionsHandler::showDistance)
      .Field("IsShowed", &InstructionsHandler::IsShowed);
}

void InstructionsHandler::Update() {
  // Retried on later frames while no player exists yet.
  if (!player) player = PlayerCharacter::Instance;
  const PlayerCharacter* who = player.Get();
  if (!who) return;
  const float d = glm::distance(who->transform().position(), transform().position());
  // The flag lets each crossing start the animation once, not every frame. At exactly showDistance
  // neither branch runs and the sign keeps its state.
  if (!IsShowed && d < showDistance) {
    IsShowed = true;
    if (TweenAnimation* a = HideAndShowAnimation.Get()) a->DOPlayForward();
  } else if (IsShowed && d > showDistance) {
    IsShowed = false;
    if (TweenAnimation* a = HideAndShowAnimation.Get()) a->DOPlayBackwards();
  }
}

}  // namespace cb
