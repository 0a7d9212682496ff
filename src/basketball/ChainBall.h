// ChainBall: the swinging ball of the yard. Whatever prisoner it hits while moving faster than
// KNOCK_SPEED falls over, unless he is busy (held, walking off, already down).
#pragma once

#include "platform/scene/Component.h"

namespace cb {

class GameObject;
class Rigidbody;

class ChainBall : public Component {
  CB_COMPONENT(ChainBall, Component)
 public:
  static constexpr float KNOCK_SPEED = 0.5f;  // at rest against a prisoner it does nothing

  Ref<Rigidbody> rb;  // its own body, taken when it is made

  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;  // prisoners' bodies are trigger volumes

 private:
  void Hit(GameObject& other);
};

}  // namespace cb
