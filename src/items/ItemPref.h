// ItemPref: a pick-up lying in the world. It becomes collectable `activeDuration` seconds after its
// first frame; a collector claims it (OnPickedUp, PickedUp) and it flies to the collector, where a copy
// of its item template is delivered and the pick-up destroys itself.
#pragma once

#include <functional>

#include "platform/core/Curve.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace cb {

class Items;
class Collider;
class Rigidbody;
class TweenAnimation;

class ItemPref : public Component {
  CB_COMPONENT(ItemPref, Component)
 public:
  using CompleteCallback = std::function<void(Items&)>;

  Event<> OnPickedUpEvent;            // raised once when claimed; station stacks listen
  Event<> OnDeliveredEvent;           // raised once, in the frame the collector gets the copy
  Ref<Items> item;                    // template of what this turns into on arrival
  float activeDuration = 2.0f;        // delay from the first frame until collectable
  float transDuration = 2.0f;         // flight time to the collector
  Curve transitionCurve;              // flight progress by elapsed fraction (default: straight line)
  Ref<TweenAnimation> ScaleAnimation; // played forward on the first frame
  Ref<TweenAnimation> ScaleOutAnimation;
  float followSpeed = 2.0f;
  float maxVelocity = 0.2f;           // speed limit when LimitVelocity is set
  bool LimitVelocity = false;
  Ref<Collider> col;                  // disabled when claimed
  Ref<Rigidbody> rb;                  // made kinematic when claimed or stacked
  bool Initiated = false;
  bool OnActive = false;              // the activation delay has passed
  bool OnPickedUp = false;            // a collector has claimed it
  Ref<Transform> follow;              // the collector's receiving point once claimed
  float time = 0.0f;                  // activation clock
  float timeFollow = 0.0f;            // flight clock
  CompleteCallback OnCompleteEvent;   // gets the delivered copy
  Vec3 startFrom{0.0f};               // where the flight began

  // Starts the flight of a claimed pick-up toward `to`; OnComplete gets the delivered copy.
  void PickedUp(Transform* to, CompleteCallback OnComplete);
  void SetKinematic();  // makes the rigid body kinematic (claimed or stacked)

  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace cb
