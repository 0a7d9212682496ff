#include "camera/ArrowGuider.h"

#include <cmath>

#include "camera/ArrowGuidPoint.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/store/Store.h"

namespace cb {

CB_DEFINE_COMPONENT(ArrowGuider)

void ArrowGuider::Reflect(TypeBuilder<ArrowGuider>& t) {
  t.Field("target", &ArrowGuider::target)
      .Field("gfx", &ArrowGuider::gfx)
      .Field("reverse", &ArrowGuider::reverse)
      .Field("hideInDistance", &ArrowGuider::hideInDistance)
      .Method("SetTarget", &ArrowGuider::SetTarget);
}

void ArrowGuider::ShowArrow(bool on) {
  if (Transform* g = gfx.Get()) g->gameObject().SetActive(on);
}

void ArrowGuider::Start() {
  // The scene's first target is where a new game starts. Once a guidance has been stored, the stored
  // point decides (it resumes by itself, or -1 says the guidance ended): the first target is dropped.
  if (ArrowGuidPoint* first = target.Get(); first && world().store().HasKey(ArrowGuidPoint::TARGETSAVE_SAVEKEY)) {
    if (world().store().GetInt(ArrowGuidPoint::TARGETSAVE_SAVEKEY, -1) != first->ID || first->ID == 0) target.Reset();
  }
  ShowArrow(static_cast<bool>(target));
}

void ArrowGuider::SetTarget(ArrowGuidPoint* to) {
  // A point switched off is a goal that is gone: the arrow goes on to its next, else keeps the goal it has.
  if (to) {
    to = to->Live();
    if (!to) return;
  }
  target = to;
  if (!to) return;
  to->SaveData();
  ShowArrow(true);
}

// The stored goal's point may have been switched off for good by the time the world has started (a
// goal done meanwhile, as a wall saved broken): it then never resumes by itself, and the arrow goes on
// to its next. Runs once, at the first frame, when every switch has read its saved state.
void ArrowGuider::ResumeSwitchedOffGoal() {
  resumeChecked_ = true;
  if (target) return;
  const int stored = world().store().GetInt(ArrowGuidPoint::TARGETSAVE_SAVEKEY, -1);
  if (stored <= 0) return;
  for (ArrowGuidPoint* p : world().FindObjectsOfType<ArrowGuidPoint>(true)) {
    if (p->ID != stored || !p->Save || p->gameObject().activeInHierarchy()) continue;
    if (ArrowGuidPoint* on = p->next.Get()) SetTarget(on);
    return;
  }
}

void ArrowGuider::Update() {
  if (!resumeChecked_) ResumeSwitchedOffGoal();
  ArrowGuidPoint* point = target.Get();
  if (!point) {
    if (target.handle()) {  // the point was destroyed: guidance ends as for an inactive one
      target.Reset();
      ShowArrow(false);
    }
    return;
  }
  const Vec3 from = transform().position();
  const Vec3 to = point->transform().position();
  const Vec3 along = (reverse ? -1.0f : 1.0f) * (to - from);
  if (Transform* g = gfx.Get(); g && glm::dot(along, along) > 1e-8f) g->SetRotation(math::LookRotation(along));
  if (!point->gameObject().activeInHierarchy()) {
    ArrowGuidPoint* on = point->next.Get();
    on = on ? on->Live() : nullptr;
    if (on) {
      SetTarget(on);
      return;
    }
    ShowArrow(false);
    target.Reset();
    return;
  }
  const Vec3 flat(to.x, from.y, to.z);
  if (glm::length(flat - from) < hideInDistance) {
    ShowArrow(false);
    point->SaveData(-1);
    target.Reset();
  }
}

}  // namespace cb
