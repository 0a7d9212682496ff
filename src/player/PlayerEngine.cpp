// Player: the engine pieces it drives (rigid body, animation controller, main camera, interface test).
#include "player/Player.h"

#include "platform/scene/World.h"

namespace cb {

void Player::FindMainCamera() {}
bool Player::PointerOverUI(Vec2 screenPosition) const { return false; }
void Player::SetBodyVelocity(const Vec3& velocity) { bodyVelocity_ = velocity; }
Vec3 Player::BodyVelocity() const { return bodyVelocity_; }
void Player::SetBodyKinematic(bool kinematic) {}
void Player::FreezeBodyToGroundPlane() {}
void Player::SetAnimFloat(const char* name, float value) {}
void Player::SetAnimTrigger(const char* name) {}

}  // namespace cb
