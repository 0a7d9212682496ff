#include "characters/AIEntitie.h"

#include "characters/AIGlobaleManager.h"
#include "characters/AIWalkebelPoint.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(AIEntitie)

void AIEntitie::Reflect(TypeBuilder<AIEntitie>& t) {
  t.Field("walkingLayer", &AIEntitie::walkingLayer)
      .Field("RunSpeed", &AIEntitie::RunSpeed)
      .Field("WalkSpeed", &AIEntitie::WalkSpeed)
      .Field("animator", &AIEntitie::animator)
      .Field("agent", &AIEntitie::agent)
      .Field("IdleDuration", &AIEntitie::IdleDuration)
      .Field("ReachedThreshold", &AIEntitie::ReachedThreshold)
      .Field("WorldDestination", &AIEntitie::WorldDestination)
      .Field("IsWalking", &AIEntitie::IsWalking)
      .Field("OnStop", &AIEntitie::OnStop)
      .Method("StartMoving", &AIEntitie::StartMoving)
      .Method("StopMoving", &AIEntitie::StopMoving)
      .Method("UpdateSpeed", &AIEntitie::UpdateSpeed);
}

// A character built from the walker prefab carries its agent and animator on its own object: an empty
// reference means "mine".
void AIEntitie::Awake() {
  if (!agent) agent = GetComponent<NavMeshAgent>();
  if (!animator) animator = GetComponent<Animator>();
}

NavMeshAgent* AIEntitie::Agent() const { return agent.Get(); }

void AIEntitie::Start() {
  aIGlobaleManager = AIGlobaleManager::Instance;
  if (AIGlobaleManager* m = aIGlobaleManager.Get()) m->AddAIEntitie(this);
  if (NavMeshAgent* a = Agent()) a->SetSpeed(WalkSpeed);
  OnStart();
}

void AIEntitie::Update() {
  const float dt = world().time().deltaTime;
  NavMeshAgent* a = Agent();

  // 1. A pending destination reaches only an enabled agent; otherwise it is dropped.
  if (OnDirty) {
    OnDirty = false;
    if (a && a->enabled()) a->SetDestination(WorldDestination);
  }

  // 2. Reach test in the ground plane.
  const Vec3 p = transform().position();
  if (glm::distance(p, Vec3(WorldDestination.x, p.y, WorldDestination.z)) < ReachedThreshold && !OnReached) {
    OnReached = true;
    OnReachedDistination();
  }

  // 3. Animation: full walking speed reads 0.5, full running speed 1.0.
  if (Animator* anim = animator.Get()) {
    if (movementSpeedParam_ == UNLOOKED) movementSpeedParam_ = anim->ParameterId(AS_MovementSpeed);
    if (movementSpeedParam_ >= 0) {
      const float value = IsWalking ? (WalkSpeed > 0.0f ? SmoothVelocity / (2.0f * WalkSpeed) : 0.0f)
                                    : (RunSpeed > 0.0f ? SmoothVelocity / RunSpeed : 0.0f);
      anim->SetFloat(movementSpeedParam_, value);
    }
  }

  // 4. Wandering (or what the character puts in its place).
  BehaviourUpdate();

  // 5. Smooth the agent's speed.
  const float speed = a && a->enabled() ? glm::length(a->velocity()) : 0.0f;
  SmoothVelocity = math::Lerp(SmoothVelocity, speed, dt * 10.0f);

  // 6. The character's own step.
  OnUpdate();
}

void AIEntitie::BehaviourUpdate() {
  if (OnStop) return;
  if (OnReached) timeDuration += world().time().deltaTime;
  if (timeDuration >= m_IdleDuration) {
    timeDuration = 0.0f;
    m_IdleDuration = world().random().Range(IdleDuration.x, IdleDuration.y);
    AIWalkebelPoint* point = aIGlobaleManager ? aIGlobaleManager->GetRandomWalkPoint(walkingLayer)
                                              : AIGlobaleManager::DrawWalkPoint(world().random(), walkingLayer);
    aIWalkebelPoint = point;
    SetWalkDisination(point);
    IsWalking = world().random().Range(0, 100) < 80;
    UpdateSpeed();
    OnDirty = true;
    OnReached = false;
  }
}

// Without any walk point of its layer (or of layer 0) the walker stays where it is and tries again
// when its idle time is up.
void AIEntitie::SetWalkDisination(AIWalkebelPoint* point) {
  WorldDestination = point ? point->getRandomPoint(transform().position()) : transform().position();
}

void AIEntitie::StartMoving() {
  OnStop = false;
  if (NavMeshAgent* a = Agent()) {
    a->SetEnabled(true);
    a->SetIsStopped(false);
  }
  OnDirty = true;
}

void AIEntitie::StopMoving() {
  OnStop = true;
  if (NavMeshAgent* a = Agent()) {
    if (a->enabled()) a->SetIsStopped(true);
    a->SetEnabled(false);
  }
}

void AIEntitie::UpdateSpeed() {
  if (NavMeshAgent* a = Agent()) a->SetSpeed(IsWalking ? WalkSpeed : RunSpeed);
}

void AIEntitie::FacingStep(const Vec3& direction, float turnSmoothness) {
  const float length = glm::length(direction);
  if (length == 0.0f) return;
  const Quat target = math::LookRotation(Vec3(direction.x, 0.0f, direction.z), math::Up());
  const float t = turnSmoothness * world().time().deltaTime * length;
  transform().SetRotation(math::Lerp(transform().rotation(), target, t));
}

void AIEntitie::SetAnimTrigger(const char* name) {
  if (Animator* a = animator.Get()) a->SetTrigger(name);
}

void AIEntitie::ResetAnimTrigger(const char* name) {
  if (Animator* a = animator.Get()) a->ResetTrigger(name);
}

void AIEntitie::SetAnimBool(const char* name, bool value) {
  if (Animator* a = animator.Get()) a->SetBool(name, value);
}

}  // namespace cb
