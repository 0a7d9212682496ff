// ChainSwing: swings a ball on a chain back and forth under its anchor, as a pendulum in the anchor's
// y-z plane. The ball stays a moving physics body (so what it runs into is pushed aside and hears of
// the contact): every physics step its velocity is set to carry it to the next point of the swing.
// The chain's length is the ball's distance from the anchor when it wakes; the chain model, if given,
// is stretched between the two.
#pragma once

#include "platform/scene/Component.h"

namespace cb {

class Rigidbody;
class Transform;

class ChainSwing : public Component {
  CB_COMPONENT(ChainSwing, Component)
 public:
  Ref<Transform> anchor;     // where the chain hangs from; it swings about the anchor's own x axis
  Ref<Rigidbody> rb;         // the ball's body (this object's when not set); give it no gravity
  Ref<Transform> chain;      // a model one unit long along y (a thin cylinder), stretched anchor to ball
  float swingAngle = 45.0f;  // degrees either side of hanging straight down
  float swingPeriod = 3.0f;  // seconds for a swing there and back
  float phase = 0.0f;        // seconds into the swing at the start

  float chainLength() const { return length_; }
  Vec3 SwingPoint(float seconds) const;  // where the ball hangs `seconds` into the swing

  void Awake() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  float length_ = 0.0f;
  float time_ = 0.0f;
};

}  // namespace cb
