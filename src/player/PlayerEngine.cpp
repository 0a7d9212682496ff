// Player: the engine pieces it drives (rigid body, animation controller, main camera, interface test).
#include "player/Player.h"

#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/ui/UISystem.h"
#include "platform/visual/Camera.h"

namespace cb {

void Player::FindMainCamera() { cam = Camera::main(world()); }

bool Player::PointerOverUI(Vec2 screenPosition) const {
  const UISystem* ui = world().FindSystem<UISystem>();
  return ui && ui->IsPointerOverUI(screenPosition);
}

void Player::SetBodyVelocity(const Vec3& velocity) {
  if (Rigidbody* body = _rigd.Get()) body->SetVelocity(velocity);
}

Vec3 Player::BodyVelocity() const {
  const Rigidbody* body = _rigd.Get();
  return body ? body->velocity() : Vec3(0.0f);
}

void Player::SetBodyKinematic(bool kinematic) {
  if (Rigidbody* body = _rigd.Get()) body->SetIsKinematic(kinematic);
}

// The character slides in the ground plane and is turned by code only.
void Player::FreezeBodyToGroundPlane() {
  if (Rigidbody* body = _rigd.Get()) body->SetConstraints(Rigidbody::FREEZE_POSITION_Y | Rigidbody::FREEZE_ROTATION);
}

// Set every frame, so by id rather than by name.
void Player::SetAnimMovementSpeed(float value) {
  Animator* a = animator.Get();
  if (!a) return;
  if (movementSpeedParam_ < 0) movementSpeedParam_ = a->ParameterId(AS_MovementSpeed);
  a->SetFloat(movementSpeedParam_, value);
}

void Player::SetAnimTrigger(const char* name) {
  if (Animator* a = animator.Get()) a->SetTrigger(name);
}

}  // namespace cb
