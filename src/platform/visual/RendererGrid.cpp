#include "platform/visual/RendererGrid.h"

#include <cmath>

#include "platform/core/GroundColumn.h"
#include "platform/scene/GameObject.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/SkinnedMeshRenderer.h"

namespace cb {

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
  auto [it, made] = cellIndex_.try_emplace(GroundColumnKey(p, kCellSize), static_cast<std::int32_t>(cells_.size()));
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
    const std::uint32_t b = BodyAt(*j.root);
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
