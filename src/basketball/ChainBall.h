// ChainBall: the swinging ball of the yard. Whatever prisoner it hits while moving faster than
// KNOCK_SPEED falls over, unless he is busy (held, walking off, already down). Each fall leaves soap on
// the floor; while MaxLyingPickUps pick-ups already lie within LyingRadius of the ball's frame it fells
// no one, so the heap waits for the player, as a room's stack does, instead of growing for as long as
// the game runs (a prisoner idling in the swing would otherwise be knocked down every few seconds).
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/LayerMask.h"

namespace cb {

class Collider;
class GameObject;
class Rigidbody;

class ChainBall : public Component {
  CB_COMPONENT(ChainBall, Component)
 public:
  static constexpr float KNOCK_SPEED = 0.5f;  // at rest against a prisoner it does nothing
  static constexpr int LYING_BUFFER_SIZE = 64;

  Ref<Rigidbody> rb;                                 // its own body, taken when it is made
  int MaxLyingPickUps = 12;                          // 0 or less: no limit (at most LYING_BUFFER_SIZE counted)
  float LyingRadius = 4.0f;                          // around the frame (the ball's parent), else the ball
  LayerMask pickUpLayers = LayerMask::Everything();  // layers the lying pick-ups are on

  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;  // prisoners' bodies are trigger volumes

 private:
  void Hit(GameObject& other);
  bool HeapIsFull();
  Collider* lying_[LYING_BUFFER_SIZE] = {};  // query buffer, emptied after each count
};

}  // namespace cb
