/*
 * Keeps each label in a slot of one entry table and files that slot in the ground column under its
 * anchor. Adding a label only watches its transform; filing waits for Refresh, which walks the
 * moved transforms and their chains of labels. Labels whose transform can't be watched go to a
 * plain list instead. Slots are reused after removal.
 */
#include "platform/ui/LabelGrid.h"

#include "platform/core/GroundColumn.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/WorldBar.h"
#include "platform/ui/WorldText.h"

namespace cb {

void LabelGrid::Add(WorldBar& b) {
  b.gridSlot_ = Join(b.transform(), b.offset, 0);
  entries_[b.gridSlot_].bar = &b;
}

void LabelGrid::Add(WorldText& t) {
  t.gridSlot_ = Join(t.transform(), t.offset, kTextOrder);
  entries_[t.gridSlot_].text = &t;
}

// The entry must point back at this bar, so a second removal can't free a slot that another label
// has since taken.
void LabelGrid::Remove(WorldBar& b) {
  if (b.gridSlot_ < entries_.size() && entries_[b.gridSlot_].bar == &b) Leave(b.gridSlot_);
  b.gridSlot_ = ~0u;
}

void LabelGrid::Remove(WorldText& t) {
  if (t.gridSlot_ < entries_.size() && entries_[t.gridSlot_].text == &t) Leave(t.gridSlot_);
  t.gridSlot_ = ~0u;
}

std::uint32_t LabelGrid::Join(Transform& t, const Vec3& offset, std::uint64_t kind) {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  e.transform = &t;
  e.offset = &offset;
  // The top bit sets texts apart from bars: the fourth label to join gets 3 as a bar and 2^63 + 3
  // as a text.
  e.order = kind | joined_++;
  if (!t.CanWatch(moves_)) {
    e.cell = kUnfiled;
    e.at = static_cast<std::uint32_t>(unfiled_.size());
    unfiled_.push_back(slot);
    return slot;
  }
  t.Watch(moves_);  // filed on the next Refresh, with everything else that moved
  e.cell = kNew;
  e.next = FirstOn(t);
  // The tag is the slot plus one: slot 4 is stored as 5, and a tag of 0 wraps to kNone in FirstOn.
  t.SetWatchTag(moves_, slot + 1u);
  return slot;
}

void LabelGrid::Leave(std::uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.cell == kUnfiled) {
    // The last slot fills the gap, so the entry that moved needs its index updated too.
    const std::uint32_t last = unfiled_.back();
    unfiled_[e.at] = last;
    entries_[last].at = e.at;
    unfiled_.pop_back();
  } else {
    Unfile(slot);
    // Out of the transform's chain of labels.
    Transform& t = *e.transform;
    const std::uint32_t first = FirstOn(t);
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
  free_.push_back(slot);
}

std::int32_t LabelGrid::CellAt(const Vec3& p) {
  auto [it, made] = cellIndex_.try_emplace(GroundColumnKey(p, kCellSize), static_cast<std::int32_t>(cells_.size()));
  if (made) cells_.emplace_back();
  return it->second;
}

void LabelGrid::FileAt(std::uint32_t slot, const Vec3& anchor) {
  Entry& e = entries_[slot];
  e.cell = CellAt(anchor);
  // Taken after CellAt, which may grow cells_ and move its elements.
  Cell& cell = cells_[static_cast<std::size_t>(e.cell)];
  // The box only grows while the column has labels; once emptied, it starts afresh from the next
  // anchor.
  if (cell.slots.empty()) {
    cell.min = cell.max = anchor;
  } else {
    cell.min = glm::min(cell.min, anchor);
    cell.max = glm::max(cell.max, anchor);
  }
  e.at = static_cast<std::uint32_t>(cell.slots.size());
  cell.slots.push_back(slot);
}

void LabelGrid::Unfile(std::uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.cell < 0) return;
  Cell& cell = cells_[static_cast<std::size_t>(e.cell)];
  const std::uint32_t last = cell.slots.back();
  cell.slots[e.at] = last;
  entries_[last].at = e.at;
  cell.slots.pop_back();
  e.cell = kNew;
}

bool LabelGrid::Holds(std::uint32_t slot, const Vec3& anchor) const {
  const Entry& e = entries_[slot];
  // A label in no column counts as held, so Refresh checks the cell before asking; otherwise a new
  // label would never be filed.
  if (e.cell < 0) return true;
  const Cell& cell = cells_[static_cast<std::size_t>(e.cell)];
  return glm::all(glm::greaterThanEqual(anchor, cell.min)) && glm::all(glm::lessThanEqual(anchor, cell.max));
}

void LabelGrid::Refile(std::uint32_t slot) {
  if (entries_[slot].cell < 0) return;  // unfiled, or filed on the next Refresh anyway
  Unfile(slot);
  FileAt(slot, Anchor(slot));
}

void LabelGrid::Refresh() {
  for (Transform* t : moves_.moved()) {
    for (std::uint32_t slot = FirstOn(*t); slot != kNone; slot = entries_[slot].next) {
      const Vec3 anchor = Anchor(slot);
      // Still within its column's box: the column still holds it.
      if (entries_[slot].cell >= 0 && Holds(slot, anchor)) continue;
      Unfile(slot);
      FileAt(slot, anchor);
    }
  }
  moves_.Drain();
}

}  // namespace cb
