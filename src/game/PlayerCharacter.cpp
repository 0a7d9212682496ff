/*
 * Registers the player character's type, with no reflected members of its own.
 */
#include "game/PlayerCharacter.h"

#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(PlayerCharacter)

void PlayerCharacter::Reflect(TypeBuilder<PlayerCharacter>& t) {}

}  // namespace cb
