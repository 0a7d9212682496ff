// Rigidbody: makes its object's first solid collider a moving body. Dynamic bodies are moved by the
// physics step and written back into the transform; kinematic ones follow their transform (moved by
// code or tweens) and push dynamic bodies out of the way. Setting the transform of a dynamic body by
// code moves the body there at the next step, keeping its velocity.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

struct BodyProxy;

enum class ForceMode {
  Force,           // newtons, spread over the next physics step (mass matters)
  Acceleration,    // like Force, mass ignored
  Impulse,         // an instant change of momentum (mass matters)
  VelocityChange,  // an instant change of velocity
};

template <>
struct EnumInfo<ForceMode> {
  static constexpr bool defined = true;
  static std::vector<std::pair<std::string, int>> Values() {
    return {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}};
  }
};

// One entry of a body's constraint list in scene files; the values are the Rigidbody's bits.
enum class RigidbodyConstraint : unsigned {
  None = 0,
  FreezePositionX = 1u << 0,
  FreezePositionY = 1u << 1,
  FreezePositionZ = 1u << 2,
  FreezeRotationX = 1u << 3,
  FreezeRotationY = 1u << 4,
  FreezeRotationZ = 1u << 5,
  FreezePosition = 7u,
  FreezeRotation = 7u << 3,
  FreezeAll = 63u,
};

template <>
struct EnumInfo<RigidbodyConstraint> {
  static constexpr bool defined = true;
  static std::vector<std::pair<std::string, int>> Values() {
    return {{"None", 0},           {"FreezePositionX", 1}, {"FreezePositionY", 2}, {"FreezePositionZ", 4},
            {"FreezeRotationX", 8}, {"FreezeRotationY", 16}, {"FreezeRotationZ", 32}, {"FreezePosition", 7},
            {"FreezeRotation", 56}, {"FreezeAll", 63}};
  }
};

class Rigidbody : public Component {
  CB_COMPONENT(Rigidbody, Component)
 public:
  // Constraint bits: frozen axes of motion and of rotation, in world axes.
  static constexpr unsigned FREEZE_POSITION_X = 1u << 0;
  static constexpr unsigned FREEZE_POSITION_Y = 1u << 1;
  static constexpr unsigned FREEZE_POSITION_Z = 1u << 2;
  static constexpr unsigned FREEZE_ROTATION_X = 1u << 3;
  static constexpr unsigned FREEZE_ROTATION_Y = 1u << 4;
  static constexpr unsigned FREEZE_ROTATION_Z = 1u << 5;
  static constexpr unsigned FREEZE_POSITION = FREEZE_POSITION_X | FREEZE_POSITION_Y | FREEZE_POSITION_Z;
  static constexpr unsigned FREEZE_ROTATION = FREEZE_ROTATION_X | FREEZE_ROTATION_Y | FREEZE_ROTATION_Z;
  static constexpr unsigned FREEZE_ALL = FREEZE_POSITION | FREEZE_ROTATION;

  float mass() const { return mass_; }
  void SetMass(float kg);
  float drag() const { return drag_; }
  void SetDrag(float perSecond);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float perSecond);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);  // a kinematic body loses its velocity
  unsigned constraints() const { return constraintBits_; }
  void SetConstraints(unsigned bits);

  // World units per second. Frozen axes read and stay 0; a kinematic body ignores writes.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddForceUp(float force) { AddForce(Vec3(0.0f, force, 0.0f)); }  // for action lists
  // Puts the body (and its object) at a world position / rotation, effective at the next step.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);
  void WakeUp();
  bool IsSleeping() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  std::vector<RigidbodyConstraint> constraints_;  // as scene files list them
  unsigned constraintBits_ = 0;
  Vec3 pendingVelocity_{0.0f};  // kept while the body is out of the simulation
  Vec3 pendingAngularVelocity_{0.0f};
  BodyProxy* proxy_ = nullptr;  // owned by the PhysicsWorld while the body takes part
};

}  // namespace cb
