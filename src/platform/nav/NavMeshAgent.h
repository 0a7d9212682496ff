// NavMeshAgent: moves its object along the navigation mesh toward a destination at `speed`, steering
// around other agents. The crowd owns the agent's position: each frame it is read back into the
// transform, and code that moves the object does not move the agent (use Warp, or disable the agent,
// move the object and enable it again: it starts from where the object is).
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

class NavMeshAgent : public Component {
  CB_COMPONENT(NavMeshAgent, Component)
 public:
  float angularSpeed = 120.0f;   // degrees per second the object turns toward where it walks
  float stoppingDistance = 0.0f; // stops this far from the destination
  bool updateRotation = true;

  float speed() const { return speed_; }  // world units per second
  void SetSpeed(float s);
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float a);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  int avoidanceQuality() const { return avoidanceQuality_; }  // 0 (cheapest) to 3

  // Heads for the nearest reachable point to `target`. False when there is no mesh near it or the
  // agent is not on a mesh (disabled, or no mesh built yet: then it is kept until there is one).
  bool SetDestination(const Vec3& target);
  const Vec3& destination() const { return destination_; }
  void ResetPath();
  bool isStopped() const { return isStopped_; }
  void SetIsStopped(bool stopped);
  bool hasPath() const;
  bool pathPending() const;
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  Vec3 velocity() const;          // world units per second, as the crowd moves it
  float remainingDistance() const;  // along the path; 0 without one
  // Puts the agent (and its object) at the nearest mesh point to `position`, keeping its destination.
  bool Warp(const Vec3& position);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int avoidanceQuality_ = 1;  // 0 (cheapest) to 3

  Vec3 destination_{0.0f};
  bool hasDestination_ = false;
  bool isStopped_ = false;
  int crowdIndex_ = -1;  // slot in the crowd while on a mesh
};

}  // namespace cb
