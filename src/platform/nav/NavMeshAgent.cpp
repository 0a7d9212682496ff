/*
 * Holds a walker's settings and wishes and passes them to the NavigationWorld, which does the
 * moving. Enabling joins that world and disabling leaves it; in between, a setter stores the new
 * value first and then calls the world, which is handed the agent itself rather than the value.
 * Path state, velocity and remaining distance are asked of the world on each call, and come back
 * false or zero when there is none.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/nav/NavigationWorld.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(NavMeshAgent)

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
  t.Field("speed", &NavMeshAgent::speed_)
      .Field("angularSpeed", &NavMeshAgent::angularSpeed)
      .Field("acceleration", &NavMeshAgent::acceleration_)
      .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Field("radius", &NavMeshAgent::radius_)
      .Field("height", &NavMeshAgent::height_)
      .Field("obstacleAvoidanceQuality", &NavMeshAgent::avoidanceQuality_)
      .Field("updateRotation", &NavMeshAgent::updateRotation)
      .Method("SetIsStopped", &NavMeshAgent::SetIsStopped)
      .Method("SetSpeed", &NavMeshAgent::SetSpeed)
      .Method("ResetPath", &NavMeshAgent::ResetPath);
}

void NavMeshAgent::OnEnable() { world().GetSystem<NavigationWorld>().Add(*this); }

void NavMeshAgent::OnDisable() {
  if (auto* nav = world().FindSystem<NavigationWorld>()) nav->Remove(*this);
}

void NavMeshAgent::SetSpeed(float s) {
  speed_ = s;
  if (auto* nav = world().FindSystem<NavigationWorld>()) nav->UpdateParameters(*this);
}

void NavMeshAgent::SetAcceleration(float a) {
  acceleration_ = a;
  if (auto* nav = world().FindSystem<NavigationWorld>()) nav->UpdateParameters(*this);
}

void NavMeshAgent::SetRadius(float r) {
  radius_ = r;
  if (auto* nav = world().FindSystem<NavigationWorld>()) nav->UpdateParameters(*this);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
  destination_ = target;
  hasDestination_ = true;
  // While stopped or off the mesh the target is only remembered, and the result tells just whether
  // the agent is on a mesh. A stopped agent on a mesh thus gets true without a request;
  // SetIsStopped(false) sends it later.
  if (isStopped_ || crowdIndex_ < 0) return crowdIndex_ >= 0;
  return world().GetSystem<NavigationWorld>().RequestDestination(*this);
}

void NavMeshAgent::ResetPath() {
  // Forgetting the destination keeps a later SetIsStopped(false) from setting off again; stopping
  // alone leaves it in place.
  hasDestination_ = false;
  if (auto* nav = world().FindSystem<NavigationWorld>()) nav->StopAgent(*this);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  // Repeating the current state does nothing, so a second resume does not request the path again.
  if (isStopped_ == stopped) return;
  isStopped_ = stopped;
  auto* nav = world().FindSystem<NavigationWorld>();
  if (!nav) return;
  // Stopping brakes at the agent's acceleration and keeps the destination for when it goes on.
  if (stopped) nav->StopAgent(*this);
  else if (hasDestination_) nav->RequestDestination(*this);
}

bool NavMeshAgent::hasPath() const {
  const auto* nav = world().FindSystem<NavigationWorld>();
  return nav && nav->GetTargetState(*this) == NavigationWorld::TargetState::Valid;
}

bool NavMeshAgent::pathPending() const {
  const auto* nav = world().FindSystem<NavigationWorld>();
  return nav && nav->GetTargetState(*this) == NavigationWorld::TargetState::Pending;
}

Vec3 NavMeshAgent::velocity() const {
  const auto* nav = world().FindSystem<NavigationWorld>();
  return nav ? nav->AgentVelocity(*this) : Vec3(0.0f);
}

float NavMeshAgent::remainingDistance() const {
  const auto* nav = world().FindSystem<NavigationWorld>();
  return nav ? nav->RemainingDistance(*this) : 0.0f;
}

bool NavMeshAgent::Warp(const Vec3& position) { return world().GetSystem<NavigationWorld>().Warp(*this, position); }

}  // namespace cb
