// AIEntitie: base of every computer-controlled character. It moves with a navigation agent and, left to
// itself, wanders: it draws a walk point of its layer, walks (or runs) to a random spot near it, idles
// there for a random time and draws again. Characters override the five operations below to steer or
// replace the wandering; the facing step turns them toward a target while their agent is stopped.
//
// Frame order (Update): hand a pending destination to the agent, reach test, "MovementSpeed",
// BehaviourUpdate, speed smoothing, OnUpdate.
#pragma once

#include "game/Entitie.h"
#include "platform/core/Math.h"

namespace cb {

class AIGlobaleManager;
class AIWalkebelPoint;
class Animator;
class NavMeshAgent;

class AIEntitie : public Entitie {
  CB_COMPONENT(AIEntitie, Entitie)
 public:
  static constexpr const char* AS_MovementSpeed = "MovementSpeed";

  int walkingLayer = 0;            // the walk layer whose points this walker wanders between
  float RunSpeed = 3.5f;           // agent speed when running, units per second
  float WalkSpeed = 1.0f;          // agent speed when walking
  Ref<Animator> animator;          // taken from the walker's own object when left empty
  Ref<NavMeshAgent> agent;         // taken from the walker's own object when left empty
  Vec2 IdleDuration{1.0f, 4.0f};   // idle time at a reached spot, seconds: x minimum, y maximum
  float ReachedThreshold = 0.5f;   // horizontal distance under which the destination counts as reached
  Ref<AIGlobaleManager> aIGlobaleManager;
  Ref<AIWalkebelPoint> aIWalkebelPoint;  // the walk point drawn last
  Vec3 WorldDestination{0.0f};
  bool IsWalking = false;          // walk speed; false: run speed
  bool OnDirty = false;            // hand WorldDestination to the agent next frame
  bool OnReached = false;          // arrived; idle time is counting
  bool OnStop = false;             // stopped: no wandering
  float m_IdleDuration = 0.0f;     // idle time drawn for the current spot
  float timeDuration = 0.0f;       // idle time spent; set it high to force a new walk point next step
  float SmoothVelocity = 0.0f;     // smoothed agent speed

  bool IsRunning() const { return !IsWalking; }

  // Overridable steps, in this order after those of Entitie.
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void BehaviourUpdate();
  virtual void OnReachedDistination() {}
  virtual void SetWalkDisination(AIWalkebelPoint* point);

  void StartMoving();
  void StopMoving();
  void UpdateSpeed();

  void Awake() override;
  void Start() override;
  void Update() override;

 protected:
  // Turns toward (direction.x, 0, direction.z), faster the longer `direction` is; zero does nothing.
  void FacingStep(const Vec3& direction, float turnSmoothness);
  NavMeshAgent* Agent() const;
  void SetAnimTrigger(const char* name);
  void ResetAnimTrigger(const char* name);
  void SetAnimBool(const char* name, bool value);

 private:
  static constexpr int UNLOOKED = -2;
  int movementSpeedParam_ = UNLOOKED;  // the controller's id of "MovementSpeed" (-1: it has none), looked up once
};

}  // namespace cb
