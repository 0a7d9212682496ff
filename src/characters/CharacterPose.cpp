#include "characters/CharacterPose.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/visual/MeshRenderer.h"

namespace cb {

CB_DEFINE_COMPONENT(CharacterPose)

void CharacterPose::Reflect(TypeBuilder<CharacterPose>& t) {
  t.Field("animator", &CharacterPose::animator)
      .Field("model", &CharacterPose::model)
      .Field("torso", &CharacterPose::torso)
      .Field("leg_left", &CharacterPose::leg_left)
      .Field("leg_right", &CharacterPose::leg_right)
      .Field("arm_left", &CharacterPose::arm_left)
      .Field("arm_right", &CharacterPose::arm_right)
      .Field("stride", &CharacterPose::stride)
      .Field("armSwing", &CharacterPose::armSwing)
      .Field("stepsPerSecond", &CharacterPose::stepsPerSecond);
}

namespace {
// How high the model is lifted lying on the floor (its back on the floor, not in it).
constexpr float LYING_LIFT = 0.3f;
}  // namespace

void CharacterPose::Awake() {
  if (!animator) animator = GetComponent<Animator>();
}

void CharacterPose::OnEnable() {
  culling_ = &world().GetSystem<PoseCulling>();
  checkedAt_ = 0;  // the parts are looked at again at the next pose
}

void CharacterPose::OnDisable() {
  if (auto* c = world().FindSystem<PoseCulling>()) c->Forget(*this);
  Unmark();
}

void CharacterPose::Unmark() {
  for (const Ref<Transform>& t : marked_)
    if (Transform* p = t.Get()) p->UnmarkShownOnly();
  marked_.clear();
  shownOnly_ = false;
}

namespace {

float LongestSide(const Vec3& s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }

// Whether `t` and everything below it are only there to be seen: each part a posed joint or a plain
// mesh renderer (not a skinned one, whose size follows the pose), nothing of gameplay, and no empty
// point that something could be held at or fly from.
template <class Posed>
bool OnlyRenderers(const Transform& t, const Posed& posed) {
  const auto& components = t.gameObject().components();
  if (components.empty() && !posed(&t)) return false;
  for (const auto& c : components)
    if (&c->Type() != &MeshRenderer::StaticType()) return false;
  for (const Transform* child : t.children())
    if (!OnlyRenderers(*child, posed)) return false;
  return true;
}

// Grows the box [lo, hi] (in the character's space) by every point a renderer at or below `t` can
// reach however the joints turn: t's origin lies within `slack` of `origin`, and t's frame makes a
// length at most `stretch` times longer.
void Reach(const Transform& t, const Vec3& origin, float slack, float stretch, Vec3& lo, Vec3& hi) {
  for (const auto& c : t.gameObject().components()) {
    const auto& r = static_cast<const MeshRenderer&>(*c);
    const float reach = slack + stretch * (glm::length(r.center) + 0.5f * glm::length(r.size));
    lo = glm::min(lo, origin - Vec3(reach));
    hi = glm::max(hi, origin + Vec3(reach));
  }
  for (const Transform* child : t.children())
    Reach(*child, origin, slack + stretch * glm::length(child->localPosition()),
          stretch * LongestSide(child->localScale()), lo, hi);
}

}  // namespace

void CharacterPose::CheckParts() {
  Unmark();
  checkedAt_ = world().shownOnlyVersion();
  Transform& root = transform();
  Transform* parts[] = {model.Get(), torso.Get(), leg_left.Get(), leg_right.Get(), arm_left.Get(), arm_right.Get()};
  auto posed = [&](const Transform* t) { return std::find(std::begin(parts), std::end(parts), t) != std::end(parts); };
  Vec3 lo(1e30f), hi(-1e30f);
  std::vector<Transform*> tops;  // posed parts with no posed part above them
  for (Transform* p : parts) {
    if (!p) continue;
    if (p == &root || !p->IsChildOf(root)) return;  // posed from outside the body: posed every frame
    bool top = true;
    for (const Transform* up = p->parent(); up != &root; up = up->parent())
      if (posed(up)) top = false;
    if (top && std::find(tops.begin(), tops.end(), p) == tops.end()) tops.push_back(p);
  }
  if (tops.empty()) return;
  for (Transform* p : tops) {
    if (!OnlyRenderers(*p, posed)) return;
    // The still frame the part turns in (the body's space down to its parent), and how far it stretches.
    Mat4 frame(1.0f);
    float stretch = 1.0f;
    std::vector<const Transform*> chain;
    for (const Transform* up = p->parent(); up != &root; up = up->parent()) chain.push_back(up);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      frame = frame * math::TRS((*it)->localPosition(), (*it)->localRotation(), (*it)->localScale());
      stretch *= LongestSide((*it)->localScale());
    }
    // The model is lifted while lying and set back at the origin after: its place lies within the
    // lift of its parent's origin (or where it stands now, if farther).
    const bool lifted = p == model.Get();
    const Vec3 origin = Vec3(frame * Vec4(lifted ? Vec3(0.0f) : p->localPosition(), 1.0f));
    const float slack = lifted ? stretch * std::max(glm::length(p->localPosition()), LYING_LIFT) : 0.0f;
    Reach(*p, origin, slack, stretch * LongestSide(p->localScale()), lo, hi);
  }
  if (lo.x > hi.x) return;  // no renderer to cull
  reachCenter_ = 0.5f * (lo + hi);
  reachHalf_ = 0.5f * (hi - lo);
  for (Transform* p : tops) {
    std::vector<Transform*> open{p};
    while (!open.empty()) {
      Transform* t = open.back();
      open.pop_back();
      t->MarkShownOnly();
      marked_.emplace_back(t);
      open.insert(open.end(), t->children().begin(), t->children().end());
    }
  }
  shownOnly_ = true;
}

// The pose is worked out again only when the animator changes state (state names are compared once).
CharacterPose::Pose CharacterPose::PoseOf(const Animator& a) {
  const std::string& state = a.currentStateName();
  if (&state == stateKey_) return pose_;
  stateKey_ = &state;
  struct Entry {
    const char* name;
    Pose pose;
  };
  static const Entry table[] = {{"Walk", Pose::Walk}, {"Run", Pose::Run},       {"Punch", Pose::Punch},
                                {"PunchCombo", Pose::Punch}, {"PunchFlurry", Pose::Punch},
                                {"Dig", Pose::Dig},   {"Held", Pose::Held},     {"Hit", Pose::Hit},
                                {"Fall", Pose::Fall}, {"GetUp", Pose::GetUp},   {"Busted", Pose::Busted},
                                {"Wave", Pose::Wave}};
  for (const Entry& e : table)
    if (state == e.name) return e.pose;
  return Pose::Idle;
}

namespace {
void Turn(const Ref<Transform>& part, float pitchDegrees, float rollDegrees = 0.0f) {
  if (Transform* t = part.Get()) t->SetLocalRotation(math::Euler(pitchDegrees, 0.0f, rollDegrees));
}
}  // namespace

void CharacterPose::LateUpdate() {
  Animator* a = animator.Get();
  if (!a) return;
  pose_ = PoseOf(*a);
  if (speedParam_ == -2) speedParam_ = a->ParameterId("MovementSpeed");
  speed_ = speedParam_ >= 0 ? a->GetFloat(speedParam_) : 0.0f;  // 0.5 walking, 1 running
  clipTime_ = std::fmod(a->normalizedTime(), 1.0f);              // 0..1 through the current clip
  // The stride's phase runs on whether or not the body is seen; the angles are worked out only when
  // the pose is made.
  if (pose_ == Pose::Walk || pose_ == Pose::Run)
    phase_ += world().time().deltaTime * stepsPerSecond * (0.5f + speed_ * 1.6f) * 2.0f * math::PI;
  else if (pose_ == Pose::Idle)
    phase_ = 0.0f;

  if (checkedAt_ != world().shownOnlyVersion()) CheckParts();
  if (shownOnly_) culling_->Defer(*this, transform(), reachCenter_, reachHalf_);
  else ApplyPose();
}

CharacterPose::Angles CharacterPose::AnglesNow() const {
  const float speed = speed_;
  const float t = clipTime_;
  Angles g;
  switch (pose_) {
    case Pose::Walk:
    case Pose::Run: {
      const float amount = std::min(1.0f, speed * 2.0f) * (pose_ == Pose::Run ? 1.3f : 1.0f);
      const float s = std::sin(phase_);
      g.legL = stride * amount * s;
      g.legR = -g.legL;
      g.armL = -armSwing * amount * s;
      g.armR = -g.armL;
      g.lean = pose_ == Pose::Run ? 12.0f : 3.0f;
      break;
    }
    case Pose::Punch: {  // right jab, left jab: each arm shoots forward in its half of the clip (combos and flurries alike)
      const float jab = std::sin(std::fmod(t * 2.0f, 1.0f) * math::PI);
      if (t < 0.5f) g.armR = -95.0f * jab, g.armL = -30.0f;
      else g.armL = -95.0f * jab, g.armR = -30.0f;
      g.lean = 8.0f * jab;
      break;
    }
    case Pose::Dig:
      g.armL = g.armR = -170.0f + 120.0f * std::sin(t * math::PI);
      g.lean = 15.0f * std::sin(t * math::PI);
      break;
    case Pose::Held:
      g.armL = g.armR = -165.0f;  // hands up
      g.rollL = 12.0f;
      g.rollR = -12.0f;
      g.lean = -4.0f + 3.0f * std::sin(t * 2.0f * math::PI);
      break;
    case Pose::Hit:
      g.armL = g.armR = -150.0f;
      g.lean = -18.0f * std::sin(t * math::PI);
      break;
    case Pose::Fall:
      g.tip = -90.0f * std::min(1.0f, t / 0.35f);
      g.armL = g.armR = -160.0f;
      break;
    case Pose::GetUp:
      g.tip = -90.0f * (1.0f - std::min(1.0f, t / 0.8f));
      break;
    case Pose::Busted:  // hands behind the head
      g.armL = g.armR = -150.0f;
      g.rollL = 35.0f;
      g.rollR = -35.0f;
      g.lean = 6.0f;
      break;
    case Pose::Wave:  // the right hand up over the head, waving side to side twice
      g.armR = -165.0f;
      g.rollR = -25.0f + 30.0f * std::sin(t * 4.0f * math::PI);
      g.lean = -3.0f;
      break;
    case Pose::Idle:
      g.lean = 1.5f * std::sin(t * 2.0f * math::PI);
      break;
  }
  g.lying = pose_ == Pose::Fall || pose_ == Pose::GetUp;
  return g;
}

void CharacterPose::ApplyPose() {
  const Angles g = AnglesNow();
  Turn(leg_left, g.legL);
  Turn(leg_right, g.legR);
  Turn(arm_left, g.armL, g.rollL);
  Turn(arm_right, g.armR, g.rollR);
  Turn(torso, g.lean);
  if (Transform* m = model.Get()) {
    if (g.lying) {
      m->SetLocalRotation(math::Euler(g.tip, 0.0f, 0.0f));
      m->SetLocalPosition(Vec3(0.0f, LYING_LIFT * -g.tip / 90.0f, 0.0f));  // lie on the floor, not in it
    } else if (m->localPosition() != Vec3(0.0f)) {
      m->SetLocalPosition(Vec3(0.0f));
      m->SetLocalRotation(math::Identity());
    }
  }
}

}  // namespace cb
