// Basket: a basketball. A thrower launches it on a ballistic arc at an aim point near the hoop; while
// its shot is pending it checks every frame whether it has reached the hoop, and on a goal it is drawn
// into the ring, drops through and tells its thrower. Lying in the yard it is an ordinary pick-up.
// The rack's balls are Baskets too, used only for their grow and shrink.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

namespace cb {

class BasketGoal;
class Entitie;
class ItemPref;
class Rigidbody;
class Transform;

class Basket : public Component {
  CB_COMPONENT(Basket, Component)
 public:
  Ref<Rigidbody> rigid;           // the ball's physics body (its own when not set)
  Ref<ItemPref> itemPref;         // the ball's pick-up (its own when not set); throwers block and free it
  Ref<Entitie> basketThrower;     // thrower of the current shot, told of a goal
  Ref<BasketGoal> basketGoal;     // hoop of the current shot; none when no shot is pending
  Vec3 velocity{0.0f};            // launch velocity, applied on the next frame
  bool shoot = false;             // the launch velocity has been applied
  Vec3 localScaleStarted{1.0f};   // the authored scale that Show grows back to

  static constexpr float GOAL_PULL_DURATION = 0.4f;  // drawn into the ring after a goal
  static constexpr float SCALE_DURATION = 0.5f;      // Hide and Show

  // Shoots at the position of `TargetObjectTF`, `LaunchAngle` degrees above the horizontal; the shot
  // counts against `basketGoal` and a goal goes to `basketThrower`. When no launch speed reaches the
  // aim point the ball is dropped where it is and false is returned.
  bool Launch(Transform* TargetObjectTF, BasketGoal* basketGoal, Entitie* basketThrower, float LaunchAngle);
  void Hide();  // shrink, then switch the ball off
  void Show();  // switch the ball on and grow back to its authored scale

  void Awake() override;
  void Update() override;

 private:
  void SetKinematic(bool kinematic);
  TweenHandle scaleTween_;  // the running Hide or Show
};

}  // namespace cb
