// The renderer grid's animated bodies: a character's parts filed as one entry at its root (see
// RendererGrid.h), their reach worked out along each part's chain of joints.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/RendererGrid.h"

namespace cb {
namespace {

float MaxAbs(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

Transform* RendererGrid::BodyRootOf(const MeshRenderer& r) const {
  const GameObject& owner = r.shadowOwner();
  if (!owner.GetComponent<Animator>()) return nullptr;
  return &const_cast<GameObject&>(owner).transform();
}

std::uint32_t RendererGrid::BodyAt(Transform& root) {
  const std::uint32_t tag = root.watchTag(moves_);
  if (tag & kBodyTag) return tag & ~kBodyTag;
  // A root that carries renderers filed on their own keeps them so; its parts are filed alone too.
  if (tag != 0 || !root.CanWatch(moves_)) return kNone;
  std::uint32_t b;
  if (!freeBodies_.empty()) {
    b = freeBodies_.back();
    freeBodies_.pop_back();
  } else {
    b = static_cast<std::uint32_t>(bodies_.size());
    bodies_.emplace_back();
  }
  Body& body = bodies_[b];
  body.root = &root;
  body.live = true;
  body.regroup = false;
  body.cell = kNew;
  body.reachMin = Vec3(std::numeric_limits<float>::max());
  body.reachMax = Vec3(-std::numeric_limits<float>::max());
  root.Watch(moves_);
  root.SetWatchTag(moves_, kBodyTag | b);
  return b;
}

bool RendererGrid::Join(std::uint32_t b, std::uint32_t slot) {
  Entry& e = entries_[slot];
  const MeshRenderer& r = *e.renderer;
  Transform* const part = &r.transform();
  Transform* const root = bodies_[b].root;
  if (!root) return false;
  // Every transform from the part up to the root is watched for its own changes, by this body alone.
  for (const Transform* t = part; t != root; t = t->parent()) {
    if (!t) return false;  // no longer below the root
    const std::uint32_t tag = t->watchTag(joints_);
    if (tag != 0 ? tag != b + 1u : !t->CanWatch(joints_)) return false;
  }
  Body& body = bodies_[b];
  Vec3 lo, hi;
  if (part == root) {
    Vec3 c, half;
    BoundsOf(r.localMatrix(), c, half);
    lo = c - half;
    hi = c + half;
  } else {
    // Whatever each joint turns to, a corner of the primitive stays within |offset| + scale x (the
    // reach below) of the joint above; the joint just below the root turns about its own position.
    float reach = glm::length(r.center) + 0.5f * glm::length(r.size);
    const Transform* t = part;
    for (; t->parent() != root; t = t->parent()) reach = glm::length(t->localPosition()) + MaxAbs(t->localScale()) * reach;
    reach *= MaxAbs(t->localScale());
    lo = t->localPosition() - Vec3(reach);
    hi = t->localPosition() + Vec3(reach);
    for (Transform* j = part; j != root; j = j->parent()) {
      j->Watch(joints_);
      j->SetWatchTag(joints_, b + 1u);
      body.joints.push_back(j);
    }
  }
  body.reachMin = glm::min(body.reachMin, lo);
  body.reachMax = glm::max(body.reachMax, hi);
  e.cell = kInBody;
  e.body = b;
  e.at = static_cast<std::uint32_t>(body.parts.size());
  body.parts.push_back(slot);
  if (body.cell >= 0) ++cells_[static_cast<std::size_t>(body.cell)].renderers;
  return true;
}

void RendererGrid::Leave(std::uint32_t slot) {
  Entry& e = entries_[slot];
  const std::uint32_t b = e.body;
  Body& body = bodies_[b];
  const std::uint32_t last = body.parts.back();
  body.parts[e.at] = last;
  entries_[last].at = e.at;
  body.parts.pop_back();
  if (body.cell >= 0) --cells_[static_cast<std::size_t>(body.cell)].renderers;
  e.cell = kNew;
  e.body = kNone;
  // The rest keep the reach they had, which still holds them; the watches on the chain of the one that
  // left are let go on the next Refresh (not now: a parent change of it may not be heard yet), so a
  // part switched off and on again does not pile up watches.
  if (body.parts.empty()) Dissolve(b);
  else MarkRegroup(b);
}

void RendererGrid::PlaceBody(std::uint32_t b) {
  Body& body = bodies_[b];
  if (!body.root || body.parts.empty()) return;
  const Mat4 m = body.root->localToWorldMatrix();
  const Vec3 lc = 0.5f * (body.reachMin + body.reachMax), lh = 0.5f * (body.reachMax - body.reachMin);
  Vec3 c = Vec3(m * Vec4(lc, 1.0f)), half;
  for (int i = 0; i < 3; ++i) half[i] = std::abs(m[0][i]) * lh.x + std::abs(m[1][i]) * lh.y + std::abs(m[2][i]) * lh.z;
  // Room for rounding: a part stretched out to the very edge of the reach must still lie inside.
  half += Vec3(1e-5f * (1.0f + MaxAbs(c) + MaxAbs(half)));
  body.center = c;
  body.half = half;
  if (body.cell >= 0) {
    const Cell& cell = cells_[static_cast<std::size_t>(body.cell)];
    if (Within(c, half, cell.min, cell.max)) return;
    UnfileBody(b);
  }
  Cell& cell = Place(c, half, body.cell);
  body.at = static_cast<std::uint32_t>(cell.bodies.size());
  cell.bodies.push_back(b);
  cell.renderers += static_cast<std::uint32_t>(body.parts.size());
}

void RendererGrid::UnfileBody(std::uint32_t b) {
  Body& body = bodies_[b];
  if (body.cell < 0) return;
  Cell& cell = cells_[static_cast<std::size_t>(body.cell)];
  const std::uint32_t last = cell.bodies.back();
  cell.bodies[body.at] = last;
  bodies_[last].at = body.at;
  cell.bodies.pop_back();
  cell.renderers -= static_cast<std::uint32_t>(body.parts.size());
  body.cell = kNew;
}

void RendererGrid::Regroup(std::uint32_t b) {
  UnfileBody(b);
  scratchParts_.swap(bodies_[b].parts);
  scratchJoints_.swap(bodies_[b].joints);
  bodies_[b].reachMin = Vec3(std::numeric_limits<float>::max());
  bodies_[b].reachMax = Vec3(-std::numeric_limits<float>::max());
  // The old watches are let go only after the new ones are taken, so a joint kept is never dropped.
  for (std::uint32_t slot : scratchParts_) {
    entries_[slot].cell = kNew;
    entries_[slot].body = kNone;
    if (!Join(b, slot)) WatchAlone(slot);  // no longer below the root: filed on its own
  }
  for (Transform* j : scratchJoints_) j->Unwatch(joints_);
  scratchParts_.clear();
  scratchJoints_.clear();
  if (bodies_[b].parts.empty()) Dissolve(b);
  else PlaceBody(b);
}

void RendererGrid::Dissolve(std::uint32_t b) {
  UnfileBody(b);
  Body& body = bodies_[b];
  for (Transform* j : body.joints) j->Unwatch(joints_);
  body.joints.clear();
  if (body.root) body.root->Unwatch(moves_);
  body.root = nullptr;
  body.live = false;
  freeBodies_.push_back(b);
}

void RendererGrid::MarkRegroup(std::uint32_t b) {
  if (b >= bodies_.size() || !bodies_[b].live || bodies_[b].regroup) return;
  bodies_[b].regroup = true;
  regroup_.push_back(b);
}

void RendererGrid::ForgetGone() {
  if (!moves_.gone().empty()) {
    for (const TransformMoveLog::Gone& g : moves_.gone()) {
      if (!(g.tag & kBodyTag)) continue;
      const std::uint32_t b = g.tag & ~kBodyTag;
      if (b < bodies_.size() && bodies_[b].live && bodies_[b].root == g.transform) {
        bodies_[b].root = nullptr;  // its parts had been moved elsewhere; they are filed anew
        MarkRegroup(b);
      }
    }
    moves_.ForgetGone();
  }
  if (!joints_.gone().empty()) {
    for (const TransformMoveLog::Gone& g : joints_.gone()) {
      const std::uint32_t b = g.tag - 1u;
      if (g.tag == 0 || b >= bodies_.size() || !bodies_[b].live) continue;
      std::erase(bodies_[b].joints, g.transform);
      MarkRegroup(b);
    }
    joints_.ForgetGone();
  }
}

}  // namespace cb
