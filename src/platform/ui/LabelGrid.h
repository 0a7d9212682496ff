// The world's labels and bars filed by where they stand: square columns on the ground (x, z), each
// with the box round the anchors filed in it (an anchor is the label's object's position plus its
// offset), so the draw list looks only at the columns near the screen instead of projecting every
// label of the world each frame. Moves are followed through the transforms' move log, as the
// renderer grid follows its renderers: only what moved is looked at, and only an anchor that left
// its column's box is filed again. A watched transform keeps the slot of its first label in its
// watch record; the labels on one transform are chained from there.
//
// An offset changed without a move is not heard: it is caught when the label's column is looked at
// (Holds, Refile). A transform with no watch record free leaves its label unfiled, tested every frame.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Transform.h"

namespace cb {

class WorldBar;
class WorldText;

class LabelGrid {
 public:
  static constexpr float kCellSize = 8.0f;  // world units a side

  struct Cell {
    Vec3 min{0.0f}, max{0.0f};         // the box round its labels' anchors
    std::vector<std::uint32_t> slots;  // in no order
  };

  void Add(WorldBar& b);
  void Add(WorldText& t);
  void Remove(WorldBar& b);
  void Remove(WorldText& t);
  // Files again every label whose transform moved since the last call.
  void Refresh();

  const std::vector<Cell>& cells() const { return cells_; }
  const std::vector<std::uint32_t>& unfiled() const { return unfiled_; }  // always looked at
  // The label at a slot: a bar or a text, the other one null.
  const WorldBar* bar(std::uint32_t slot) const { return entries_[slot].bar; }
  const WorldText* text(std::uint32_t slot) const { return entries_[slot].text; }
  // The order they are drawn in: bars before texts, each in the order they joined (the order of the
  // UI system's lists of them).
  std::uint64_t order(std::uint32_t slot) const { return entries_[slot].order; }
  Vec3 Anchor(std::uint32_t slot) const { return entries_[slot].transform->position() + *entries_[slot].offset; }
  // Whether an anchor lies within the box of the column the label is filed in; when it does not (its
  // offset changed, which moves no transform), Refile files it again.
  bool Holds(std::uint32_t slot, const Vec3& anchor) const;
  void Refile(std::uint32_t slot);

 private:
  static constexpr std::int32_t kUnfiled = -1;  // no watch record free: looked at every frame
  static constexpr std::int32_t kNew = -2;      // watched, filed on the next Refresh
  static constexpr std::uint32_t kNone = ~0u;
  static constexpr std::uint64_t kTextOrder = 1ull << 63;  // texts are drawn after every bar
  struct Entry {
    const WorldBar* bar = nullptr;
    const WorldText* text = nullptr;
    Transform* transform = nullptr;
    const Vec3* offset = nullptr;
    std::uint64_t order = 0;
    std::int32_t cell = kNew;    // its column, or one of the states above
    std::uint32_t at = 0;        // index in its cell's slots or in unfiled_
    std::uint32_t next = kNone;  // the next label on the same transform
  };
  // A new entry for a label on `t` at `offset`, watched (filed on the next Refresh) or unfiled.
  std::uint32_t Join(Transform& t, const Vec3& offset, std::uint64_t kind);
  void Leave(std::uint32_t slot);
  std::uint32_t FirstOn(const Transform& t) const { return t.watchTag(moves_) - 1u; }
  std::int32_t CellAt(const Vec3& p);
  void FileAt(std::uint32_t slot, const Vec3& anchor);
  void Unfile(std::uint32_t slot);

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> free_;
  std::vector<Cell> cells_;
  std::unordered_map<std::uint64_t, std::int32_t> cellIndex_;  // packed (x, z) column -> cells_
  std::vector<std::uint32_t> unfiled_;
  TransformMoveLog moves_;
  std::uint64_t joined_ = 0;
};

}  // namespace cb
