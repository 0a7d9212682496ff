/*
 * Holds a body's settings and forwards motion calls to its Bullet body. Enabling registers the
 * component with the world's PhysicsWorld and disabling removes it. Setters store the new value
 * first, then ask for a rebuild if a proxy exists. Velocity calls work on the Bullet body when
 * there is one and otherwise on the pending fields, whereas forces are dropped without one.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/BulletProxies.h"  // Bullet and the body's proxy
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(Rigidbody)

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.OnePerObject()
      .Field("mass", &Rigidbody::mass_)
      .Field("drag", &Rigidbody::drag_)
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("constraints", &Rigidbody::constraints_)
      .Method("WakeUp", &Rigidbody::WakeUp)
      .Method("SetIsKinematic", &Rigidbody::SetIsKinematic)
      .Method("SetUseGravity", &Rigidbody::SetUseGravity)
      .Method("AddForceUp", &Rigidbody::AddForceUp);
}

// ORs the listed constraints into one mask, so overlaps and duplicates are harmless:
// FreezePosition (7) with FreezeRotationY (16) gives 23.
void Rigidbody::Awake() {
  constraintBits_ = 0;
  for (RigidbodyConstraint c : constraints_) constraintBits_ |= static_cast<unsigned>(c);
}

void Rigidbody::OnEnable() { world().GetSystem<PhysicsWorld>().Add(*this); }

void Rigidbody::OnDisable() {
  // FindSystem may give null, so a world with no physics system is simply skipped.
  if (auto* physics = world().FindSystem<PhysicsWorld>()) physics->Remove(*this);
}

// Without a proxy the changed field is enough; there is nothing to rebuild.
static void RebuildIfIn(Rigidbody& b, BodyProxy* proxy) {
  if (proxy) b.world().GetSystem<PhysicsWorld>().Rebuild(b);
}

void Rigidbody::SetMass(float kg) {
  mass_ = kg;
  RebuildIfIn(*this, proxy_);
}
void Rigidbody::SetDrag(float d) {
  drag_ = d;
  RebuildIfIn(*this, proxy_);
}
void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = d;
  RebuildIfIn(*this, proxy_);
}
void Rigidbody::SetUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  RebuildIfIn(*this, proxy_);
}
void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  // Cleared before the rebuild, so no stored velocity outlives the switch to kinematic.
  if (kinematic) pendingVelocity_ = pendingAngularVelocity_ = Vec3(0.0f);
  RebuildIfIn(*this, proxy_);
}

void Rigidbody::SetConstraints(unsigned bits) {
  constraintBits_ = bits & FREEZE_ALL;
  // Keep the list in step so a copy of this object gets the same constraints.
  constraints_.clear();
  // Lists single axes only, never the combined values: bits 10 become FreezePositionY (2) and
  // FreezeRotationX (8).
  for (unsigned bit = 1; bit <= FREEZE_ROTATION_Z; bit <<= 1)
    if (constraintBits_ & bit) constraints_.push_back(static_cast<RigidbodyConstraint>(bit));
  RebuildIfIn(*this, proxy_);
}

Vec3 Rigidbody::velocity() const {
  // A proxy can exist without a Bullet body, hence both checks.
  if (!proxy_ || !proxy_->rb) return pendingVelocity_;
  return FromBt(proxy_->rb->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (isKinematic_) return;
  if (!proxy_ || !proxy_->rb) {
    pendingVelocity_ = v;
    return;
  }
  btRigidBody& rb = *proxy_->rb;
  // Setting a velocity in Bullet ignores the linear factor, so it is multiplied in here; a 0
  // factor drops that axis.
  rb.setLinearVelocity(ToBt(v) * rb.getLinearFactor());
  // Writing zero to a sleeping body leaves it asleep.
  if (v != Vec3(0.0f) || rb.isActive()) rb.activate();
}

Vec3 Rigidbody::angularVelocity() const {
  if (!proxy_ || !proxy_->rb) return pendingAngularVelocity_;
  return FromBt(proxy_->rb->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (isKinematic_) return;
  if (!proxy_ || !proxy_->rb) {
    pendingAngularVelocity_ = w;
    return;
  }
  btRigidBody& rb = *proxy_->rb;
  rb.setAngularVelocity(ToBt(w) * rb.getAngularFactor());
  if (w != Vec3(0.0f)) rb.activate();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (isKinematic_ || !proxy_ || !proxy_->rb) return;
  btRigidBody& rb = *proxy_->rb;
  // Used by Acceleration only: 10 on a 2 kg body applies 20 N. The floor keeps a zero mass from
  // cancelling the force.
  const float m = std::max(mass_, 1e-4f);
  switch (mode) {
    case ForceMode::Force:  // Bullet keeps it for the next step and clears it after
      rb.applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      rb.applyCentralForce(ToBt(force * m));
      break;
    case ForceMode::Impulse:
      rb.applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      // Mass plays no part, and the factor masks just the added velocity.
      rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(force) * rb.getLinearFactor());
      break;
  }
  rb.activate();
}

void Rigidbody::MovePosition(const Vec3& position) { transform().SetPosition(position); }
void Rigidbody::MoveRotation(const Quat& rotation) { transform().SetRotation(rotation); }

void Rigidbody::WakeUp() {
  // Passing true forces activation whatever the body's collision flags.
  if (proxy_ && proxy_->rb && !isKinematic_) proxy_->rb->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return proxy_ && proxy_->rb && !isKinematic_ && proxy_->rb->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace cb
