#include "platform/visual/RendererGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/SkinnedMeshRenderer.h"

namespace cb {
namespace {

// Centre and half size of the world box round the unit cube through m, which holds every primitive.
void BoundsOf(const Mat4& m, Vec3& center, Vec3& half) {
  for (int i = 0; i < 3; ++i) half[i] = 0.5f * (std::abs(m[0][i]) + std::abs(m[1][i]) + std::abs(m[2][i]));
  center = Vec3(m[3]);
}

float MaxAbs(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

bool Within(const Vec3& center, const Vec3& half, const Vec3& min, const Vec3& max) {
  return glm::all(glm::greaterThanEqual(center - half, min)) && glm::all(glm::lessThanEqual(center + half, max));
}

}  // namespace

// A body's root and joints are watched by the grid itself, not by a component that lets go of them
// in OnDisable: the grid hears of them when they are destroyed.
RendererGrid::RendererGrid()
    : moves_(TransformMoveLog::Hears::Moves, true), joints_(TransformMoveLog::Hears::OwnChanges, true) {}

void RendererGrid::Add(MeshRenderer& r) {
  ForgetGone();
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  e.renderer = &r;
  e.order = joined_++;
  r.gridSlot_ = slot;
  if (dynamic_cast<SkinnedMeshRenderer*>(&r)) {
    e.cell = kUnfiled;
    e.at = static_cast<std::uint32_t>(unfiled_.size());
    unfiled_.push_back(slot);
    return;
  }
  Transform& t = r.transform();
  const std::uint32_t tag = t.watchTag(moves_);
  // On a body's root itself: a part of that body at once (its reach needs nothing below the root).
  if ((tag & kBodyTag) && Join(tag & ~kBodyTag, slot)) {
    PlaceBody(tag & ~kBodyTag);
    return;
  }
  t.Watch(moves_);  // filed on the next Refresh, with everything else that moved
  e.cell = kNew;
  e.next = FirstOn(t, moves_);
  t.SetWatchTag(moves_, slot + 1u);
}

void RendererGrid::Remove(MeshRenderer& r) {
  const std::uint32_t slot = r.gridSlot_;
  if (slot >= entries_.size() || entries_[slot].renderer != &r) return;
  ForgetGone();
  Entry& e = entries_[slot];
  if (e.cell == kUnfiled) {
    const std::uint32_t last = unfiled_.back();
    unfiled_[e.at] = last;
    entries_[last].at = e.at;
    unfiled_.pop_back();
  } else if (e.cell == kInBody) {
    Leave(slot);
  } else {
    Unfile(slot);
    UnwatchAlone(slot);
  }
  entries_[slot] = Entry{};
  r.gridSlot_ = ~0u;
  free_.push_back(slot);
}

void RendererGrid::UnwatchAlone(std::uint32_t slot) {
  Entry& e = entries_[slot];
  Transform& t = e.renderer->transform();
  // Out of the transform's list of renderers.
  const std::uint32_t first = FirstOn(t, moves_);
  if (first == slot) {
    t.SetWatchTag(moves_, e.next + 1u);
  } else {
    std::uint32_t s = first;
    while (entries_[s].next != slot) s = entries_[s].next;
    entries_[s].next = e.next;
  }
  e.next = kNone;
  t.Unwatch(moves_);
}

void RendererGrid::WatchAlone(std::uint32_t slot) {
  Entry& e = entries_[slot];
  Transform& t = e.renderer->transform();
  const std::uint32_t tag = t.watchTag(moves_);
  if ((tag & kBodyTag) && Join(tag & ~kBodyTag, slot)) {
    PlaceBody(tag & ~kBodyTag);
    return;
  }
  t.Watch(moves_);
  e.next = FirstOn(t, moves_);
  t.SetWatchTag(moves_, slot + 1u);
  File(slot);
}

std::int32_t RendererGrid::CellAt(const Vec3& p) {
  // A point far out of reach (a part flung away, a NaN) is filed at the origin's column: its box
  // still holds it, so it is never lost from view.
  const Vec3 key = std::abs(p.x) < 1e7f && std::abs(p.z) < 1e7f ? p : Vec3(0.0f);
  const auto ix = static_cast<std::int32_t>(std::floor(key.x / kCellSize));
  const auto iz = static_cast<std::int32_t>(std::floor(key.z / kCellSize));
  const std::uint64_t packed = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ix)) << 32) |
                               static_cast<std::uint32_t>(iz);
  auto [it, made] = cellIndex_.try_emplace(packed, static_cast<std::int32_t>(cells_.size()));
  if (made) cells_.emplace_back();
  return it->second;
}

RendererGrid::Cell& RendererGrid::Place(const Vec3& c, const Vec3& half, std::int32_t& index) {
  index = CellAt(c);
  Cell& cell = cells_[static_cast<std::size_t>(index)];
  if (cell.renderers == 0) {
    cell.min = c - half;
    cell.max = c + half;
  } else {
    cell.min = glm::min(cell.min, c - half);
    cell.max = glm::max(cell.max, c + half);
  }
  return cell;
}

void RendererGrid::File(std::uint32_t slot) {
  Vec3 c, half;
  BoundsOf(entries_[slot].renderer->worldMatrix(), c, half);
  FileAt(slot, c, half);
}

void RendererGrid::FileAt(std::uint32_t slot, const Vec3& c, const Vec3& half) {
  Entry& e = entries_[slot];
  Cell& cell = Place(c, half, e.cell);
  e.at = static_cast<std::uint32_t>(cell.slots.size());
  cell.slots.push_back(slot);
  ++cell.renderers;
}

void RendererGrid::Unfile(std::uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.cell < 0) return;
  Cell& cell = cells_[static_cast<std::size_t>(e.cell)];
  const std::uint32_t last = cell.slots.back();
  cell.slots[e.at] = last;
  entries_[last].at = e.at;
  cell.slots.pop_back();
  --cell.renderers;
  e.cell = kNew;
}

bool RendererGrid::Holds(std::uint32_t slot, const Vec3& center, const Vec3& half) const {
  const Entry& e = entries_[slot];
  if (e.cell == kInBody) {
    const Body& b = bodies_[e.body];
    return Within(center, half, b.center - b.half, b.center + b.half);
  }
  if (e.cell < 0) return true;
  const Cell& cell = cells_[static_cast<std::size_t>(e.cell)];
  return Within(center, half, cell.min, cell.max);
}

void RendererGrid::Refile(std::uint32_t slot) {
  ForgetGone();
  if (entries_[slot].cell == kInBody) {
    Regroup(entries_[slot].body);  // a part's shape changed: the reach is worked out again
    return;
  }
  if (entries_[slot].cell < 0) return;  // skinned, or filed on the next Refresh anyway
  Unfile(slot);
  File(slot);
}

void RendererGrid::AppendRenderers(const Cell& cell, std::vector<std::uint32_t>& out) const {
  out.insert(out.end(), cell.slots.begin(), cell.slots.end());
  for (std::uint32_t b : cell.bodies) out.insert(out.end(), bodies_[b].parts.begin(), bodies_[b].parts.end());
}

// -- Bodies --------------------------------------------------------------------------------------

Transform* RendererGrid::BodyRootOf(const MeshRenderer& r) const {
  const GameObject& owner = r.shadowOwner();
  if (!owner.GetComponent<Animator>()) return nullptr;
  return &const_cast<GameObject&>(owner).transform();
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
  // The rest keep the reach they had: it still holds them.
  if (body.parts.empty()) Dissolve(b);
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

void RendererGrid::Refresh() {
  ForgetGone();
  // Bodies whose joints changed their own position, scale or parent: the reach is worked out again.
  for (Transform* t : joints_.moved())
    if (const std::uint32_t tag = t->watchTag(joints_)) MarkRegroup(tag - 1u);
  joints_.Drain();
  for (std::uint32_t b : regroup_) {
    bodies_[b].regroup = false;
    if (bodies_[b].live) Regroup(b);
  }
  regroup_.clear();

  // A world full of walking characters moves thousands of things a frame, each a few cache misses
  // away (transform, renderer): the next ones are fetched while this one is filed.
  const std::vector<Transform*>& moved = moves_.moved();
  constexpr std::size_t AHEAD = 8;
  for (std::size_t i = 0; i < moved.size(); ++i) {
    if (i + 2 * AHEAD < moved.size()) __builtin_prefetch(moved[i + 2 * AHEAD]);
    if (i + AHEAD < moved.size()) {
      const std::uint32_t ahead = FirstOn(*moved[i + AHEAD], moves_);
      if (ahead < entries_.size()) __builtin_prefetch(entries_[ahead].renderer);
    }
    const std::uint32_t tag = moved[i]->watchTag(moves_);
    if (tag & kBodyTag) {  // a body's root: one check for all its parts
      PlaceBody(tag & ~kBodyTag);
      continue;
    }
    for (std::uint32_t slot = tag - 1u; slot != kNone; slot = entries_[slot].next) {
      const std::int32_t cell = entries_[slot].cell;
      if (cell == kNew) {
        if (Transform* root = BodyRootOf(*entries_[slot].renderer)) {
          joining_.push_back({slot, root});
          continue;
        }
      }
      Vec3 centre, half;
      BoundsOf(entries_[slot].renderer->worldMatrix(), centre, half);
      // Still within its column's box (a character walking within its column's reach): the column
      // still holds it and nothing needs filing.
      if (cell >= 0 && Holds(slot, centre, half)) continue;
      Unfile(slot);
      FileAt(slot, centre, half);
    }
  }
  moves_.Drain();

  if (joining_.empty()) return;
  // New parts of bodies: off their transforms' lists first, so a root carrying parts of its own is
  // free to be watched as the body's root.
  for (const Joining& j : joining_) UnwatchAlone(j.slot);
  for (const Joining& j : joining_) {
    const std::uint32_t tag = j.root->watchTag(moves_);
    std::uint32_t b = kNone;
    if (tag & kBodyTag) {
      b = tag & ~kBodyTag;
    } else if (tag == 0 && j.root->CanWatch(moves_)) {
      if (!freeBodies_.empty()) {
        b = freeBodies_.back();
        freeBodies_.pop_back();
      } else {
        b = static_cast<std::uint32_t>(bodies_.size());
        bodies_.emplace_back();
      }
      Body& body = bodies_[b];
      body.root = j.root;
      body.live = true;
      body.regroup = false;
      body.cell = kNew;
      body.reachMin = Vec3(std::numeric_limits<float>::max());
      body.reachMax = Vec3(-std::numeric_limits<float>::max());
      j.root->Watch(moves_);
      j.root->SetWatchTag(moves_, kBodyTag | b);
    }
    // A root that already carries renderers filed on their own, or a chain through another body:
    // this part is filed on its own.
    if (b != kNone && Join(b, j.slot)) {
      PlaceBody(b);
    } else {
      WatchAlone(j.slot);
      if (b != kNone && bodies_[b].parts.empty()) Dissolve(b);  // made for this part alone
    }
  }
  joining_.clear();
}

}  // namespace cb
