// Component: behaviour attached to a game object. The world calls its callbacks in creation order:
// Awake when the object first becomes active, OnEnable/OnDisable as it becomes active and enabled or
// stops being so, Start before its first Update, then FixedUpdate (each physics step), Update,
// LateUpdate, and OnDestroy when it is destroyed (only if it had woken).
#pragma once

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
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return live_; }
  bool isDestroyed() const { return destroyPending_; }  // Destroy() was called on it or its object
  bool hasStarted() const { return started_; }          // its Start has run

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
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;     // OnEnable ran and OnDisable has not since
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyPending_ = false;
  bool dying_ = false;
  std::size_t worldIndex_ = 0;  // position in the world's creation-order list
};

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
