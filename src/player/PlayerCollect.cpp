// Player: collecting pick-ups and paying stations.
#include "player/Player.h"

#include "platform/scene/TypeInfo.h"

namespace cb {

void Player::ReflectCollecting(TypeBuilder<Player>& t) {}
void Player::UpdateCollecting() {}
void Player::StartCollecting() {}
void Player::EnableCollecting() {}
void Player::DisableCollecting() {}
void Player::DropCarriedItems() {}

}  // namespace cb
