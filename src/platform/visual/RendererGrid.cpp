#include "platform/visual/RendererGrid.h"

#include <cmath>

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

}  // namespace

void RendererGrid::Add(MeshRenderer& r) {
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
    e.cell = -1;
    e.at = static_cast<std::uint32_t>(unfiled_.size());
    unfiled_.push_back(slot);
  } else {
    Transform& t = r.transform();
    t.Watch(moves_);  // filed on the next Refresh, with everything else that moved
    e.cell = -2;      // watched, not filed yet
    e.next = FirstOn(t, moves_);
    t.SetWatchTag(moves_, slot + 1u);
  }
}

void RendererGrid::Remove(MeshRenderer& r) {
  const std::uint32_t slot = r.gridSlot_;
  if (slot >= entries_.size() || entries_[slot].renderer != &r) return;
  Entry& e = entries_[slot];
  if (e.cell == -1) {
    const std::uint32_t last = unfiled_.back();
    unfiled_[e.at] = last;
    entries_[last].at = e.at;
    unfiled_.pop_back();
  } else {
    Unfile(slot);
    Transform& t = r.transform();
    // Out of the transform's list of renderers.
    const std::uint32_t first = FirstOn(t, moves_);
    if (first == slot) {
      t.SetWatchTag(moves_, e.next + 1u);
    } else {
      std::uint32_t s = first;
      while (entries_[s].next != slot) s = entries_[s].next;
      entries_[s].next = e.next;
    }
    t.Unwatch(moves_);
  }
  e = Entry{};
  r.gridSlot_ = ~0u;
  free_.push_back(slot);
}

std::int32_t RendererGrid::CellAt(const Vec3& p) {
  const auto ix = static_cast<std::int32_t>(std::floor(p.x / kCellSize));
  const auto iz = static_cast<std::int32_t>(std::floor(p.z / kCellSize));
  const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ix)) << 32) |
                            static_cast<std::uint32_t>(iz);
  auto [it, made] = cellIndex_.try_emplace(key, static_cast<std::int32_t>(cells_.size()));
  if (made) cells_.emplace_back();
  return it->second;
}

void RendererGrid::File(std::uint32_t slot) {
  Vec3 c, half;
  BoundsOf(entries_[slot].renderer->worldMatrix(), c, half);
  FileAt(slot, c, half);
}

void RendererGrid::FileAt(std::uint32_t slot, const Vec3& c, const Vec3& half) {
  Entry& e = entries_[slot];
  // A point far out of reach (a part flung away, a NaN) is filed at the origin's column: its box
  // still holds it, so it is never lost from view.
  Vec3 key = c;
  if (!(std::abs(key.x) < 1e7f && std::abs(key.z) < 1e7f)) key = Vec3(0.0f);
  e.cell = CellAt(key);
  Cell& cell = cells_[static_cast<std::size_t>(e.cell)];
  if (cell.slots.empty()) {
    cell.min = c - half;
    cell.max = c + half;
  } else {
    cell.min = glm::min(cell.min, c - half);
    cell.max = glm::max(cell.max, c + half);
  }
  e.at = static_cast<std::uint32_t>(cell.slots.size());
  cell.slots.push_back(slot);
}

void RendererGrid::Unfile(std::uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.cell < 0) return;
  std::vector<std::uint32_t>& slots = cells_[static_cast<std::size_t>(e.cell)].slots;
  const std::uint32_t last = slots.back();
  slots[e.at] = last;
  entries_[last].at = e.at;
  slots.pop_back();
  e.cell = -2;
}

bool RendererGrid::Holds(std::uint32_t slot, const Vec3& center, const Vec3& half) const {
  const Entry& e = entries_[slot];
  if (e.cell < 0) return true;
  const Cell& cell = cells_[static_cast<std::size_t>(e.cell)];
  return glm::all(glm::greaterThanEqual(center - half, cell.min)) && glm::all(glm::lessThanEqual(center + half, cell.max));
}

void RendererGrid::Refile(std::uint32_t slot) {
  if (entries_[slot].cell < 0) return;  // skinned, or filed on the next Refresh anyway
  Unfile(slot);
  File(slot);
}

void RendererGrid::Refresh() {
  // A world full of walking characters moves thousands of parts a frame, each a few cache misses
  // away (transform, renderer): the next ones are fetched while this one is filed.
  const std::vector<Transform*>& moved = moves_.moved();
  constexpr std::size_t AHEAD = 8;
  for (std::size_t i = 0; i < moved.size(); ++i) {
    if (i + 2 * AHEAD < moved.size()) __builtin_prefetch(moved[i + 2 * AHEAD]);
    if (i + AHEAD < moved.size()) {
      const std::uint32_t ahead = FirstOn(*moved[i + AHEAD], moves_);
      if (ahead < entries_.size()) __builtin_prefetch(entries_[ahead].renderer);
    }
    for (std::uint32_t slot = FirstOn(*moved[i], moves_); slot != kNone; slot = entries_[slot].next) {
      const std::int32_t cell = entries_[slot].cell;
      Vec3 centre, half;
      BoundsOf(entries_[slot].renderer->worldMatrix(), centre, half);
      // Still within its column's box (a limb swinging, a character walking within its column's
      // reach): the column still holds it and nothing needs filing.
      if (cell >= 0 && Holds(slot, centre, half)) continue;
      Unfile(slot);
      FileAt(slot, centre, half);
    }
  }
  moves_.Drain();
}

}  // namespace cb
