// Player: focus, punching and being busted.
#include "player/Player.h"

#include "platform/scene/TypeInfo.h"

namespace cb {

void Player::ReflectFight(TypeBuilder<Player>& t) {}
void Player::UpdateStrengthDisplay() {}
void Player::UpdateFocus() {}
void Player::EnableFight() {}
void Player::DisableFight() {}
void Player::ReleaseBustedPolice() {}

}  // namespace cb
