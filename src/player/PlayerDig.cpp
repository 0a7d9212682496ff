// Player: hammer and digging.
#include "player/Player.h"

#include "platform/scene/TypeInfo.h"

namespace cb {

void Player::ReflectDig(TypeBuilder<Player>& t) {
  t.Method("PickHammer", &Player::PickHammer).Method("BrokeHammer", &Player::BrokeHammer);
}
void Player::UpdateHammerChecks() {}
void Player::UpdateDigging() {}
void Player::LoadData() {}
void Player::PickHammer() {}
void Player::BrokeHammer() {}
void Player::StopDigging() {}

}  // namespace cb
