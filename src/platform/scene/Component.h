// Component: behaviour attached to a game object. The world calls its callbacks in creation order:
// Awake when the object first becomes active, OnEnable/OnDisable as it becomes active and enabled or
// stops being so, Start before its first Update, then FixedUpdate (each physics step), Update,
// LateUpdate, and OnDestroy when it is destroyed (only if it had woken).
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/scene/Collision.h"
#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace cb {

class Collider;
class GameObject;
class Transform;
class TypeInfo;
class World;
template <class T>
class TypeBuilder;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const { return *world_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }
  bool isDestroyed() const { return destroyPending_; }  // Destroy() was called on it or its object
  bool hasStarted() const { return started_; }          // its Start has run
  // An idle component is passed over by the frame's FixedUpdate, Update and LateUpdate until it is
  // set busy again. Nothing else changes: it stays enabled and still hears triggers, contacts and
  // events. For a component that has nothing to do each frame until something calls on it (a
  // pick-up lying on a stack waits to be claimed).
  void SetIdle(bool idle);
  bool idle() const { return idle_; }

  template <class T>
  T* GetComponent() const;

  // The registered type of this object (its exact type, not a base).
  virtual const TypeInfo& Type() const;
  static const TypeInfo& StaticType();
  static void Reflect(TypeBuilder<Component>& t);

  // Callbacks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}

 private:
  friend class GameObject;
  friend class World;
  friend class TypeRegistry;
  GameObject* gameObject_ = nullptr;
  World* world_ = nullptr;  // its object's, kept here so the frame's passes need not visit the object
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;     // OnEnable ran and OnDisable has not since
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyPending_ = false;
  bool dying_ = false;
  bool objectGone_ = false;  // its object (or one above it) is to be destroyed at the end of the frame
  bool idle_ = false;
  std::uint8_t callbacks_ = 0xFF;  // the per-frame passes its type takes part in (ComponentCalls)
  std::size_t worldIndex_ = 0;  // position in the world's creation-order list
  std::uint32_t passIndex_[3] = {0, 0, 0};  // positions in the world's FixedUpdate, Update, LateUpdate lists
};

// The per-frame callbacks a component type overrides (its own or through a base below Component).
// The world lists each component only in the passes its type takes part in, so a frame visits just
// the components that have something to do. A type whose override cannot be told apart counts as
// taking part.
enum ComponentCalls : std::uint8_t { CALLS_FIXED_UPDATE = 1, CALLS_UPDATE = 2, CALLS_LATE_UPDATE = 4 };

template <class T>
constexpr std::uint8_t CallbacksOf() {
  std::uint8_t bits = 0;
  if constexpr (requires { &T::FixedUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= CALLS_FIXED_UPDATE;
  } else {
    bits |= CALLS_FIXED_UPDATE;
  }
  if constexpr (requires { &T::Update; }) {
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= CALLS_UPDATE;
  } else {
    bits |= CALLS_UPDATE;
  }
  if constexpr (requires { &T::LateUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= CALLS_LATE_UPDATE;
  } else {
    bits |= CALLS_LATE_UPDATE;
  }
  return bits;
}

}  // namespace cb

// Declares what every registered component needs. Put it first in the class body:
//   class Player : public Entitie { CB_COMPONENT(Player, Entitie) ... };
// and in the .cpp: CB_DEFINE_COMPONENT(Player) plus `void Player::Reflect(TypeBuilder<Player>& t) {...}`.
#define CB_COMPONENT(Class, BaseClass)                                   \
 public:                                                                 \
  using Super = BaseClass;                                               \
  static const ::cb::TypeInfo& StaticType();                             \
  const ::cb::TypeInfo& Type() const override { return StaticType(); }   \
  static void Reflect(::cb::TypeBuilder<Class>& t);                      \
                                                                         \
 private:
