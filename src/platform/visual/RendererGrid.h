// The world's mesh renderers filed by where they stand: square columns on the ground (x, z), each
// with the box round everything filed in it, so the draw list visits the columns the camera sees
// instead of every renderer of the world. Renderers are filed by their centre; a column's box grows
// to hold what is filed in it (and starts afresh once it empties). Moves are followed through the
// transforms' move log: only what moved is looked at, and only what left its column's box is filed
// again (a swinging limb or a character walking about inside its column stays where it is filed). A
// watched transform keeps the slot of its renderers in its watch record, so a move leads to them
// without a look through its object's components. Skinned renderers change shape as they play,
// so they are not filed but listed apart and tested every frame.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Transform.h"

namespace cb {

class MeshRenderer;

class RendererGrid {
 public:
  static constexpr float kCellSize = 8.0f;  // world units a side

  struct Cell {
    Vec3 min{0.0f}, max{0.0f};  // the box round its renderers' world boxes
    std::vector<std::uint32_t> slots;
  };

  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  // Files again every renderer whose transform moved since the last call.
  void Refresh();

  const std::vector<Cell>& cells() const { return cells_; }
  MeshRenderer* renderer(std::uint32_t slot) const { return entries_[slot].renderer; }
  // Join order of a slot's renderer: the order the registry lists them in.
  std::uint64_t order(std::uint32_t slot) const { return entries_[slot].order; }
  const std::vector<std::uint32_t>& unfiled() const { return unfiled_; }  // always tested
  // Whether a renderer's world box (centre, half size) lies within its column's box; when it does
  // not (its shape or offset changed, which moves no transform), Refile files it again.
  bool Holds(std::uint32_t slot, const Vec3& center, const Vec3& half) const;
  void Refile(std::uint32_t slot);

 private:
  struct Entry {
    MeshRenderer* renderer = nullptr;
    std::uint64_t order = 0;
    std::int32_t cell = -1;  // -1: unfiled (skinned) or free
    std::uint32_t at = 0;    // index in its cell's slots or in unfiled_
    std::uint32_t next = kNone;  // the next renderer on the same transform
  };
  static constexpr std::uint32_t kNone = ~0u;
  // The transform's watch tag is its first renderer's slot + 1 (0: none).
  static std::uint32_t FirstOn(const Transform& t, const TransformMoveLog& log) { return t.watchTag(log) - 1u; }
  void File(std::uint32_t slot);
  void FileAt(std::uint32_t slot, const Vec3& centre, const Vec3& half);  // its world box, worked out
  void Unfile(std::uint32_t slot);
  std::int32_t CellAt(const Vec3& p);

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> free_;
  std::vector<Cell> cells_;
  std::unordered_map<std::uint64_t, std::int32_t> cellIndex_;  // packed (x, z) column -> cells_
  std::vector<std::uint32_t> unfiled_;
  TransformMoveLog moves_;
  std::uint64_t joined_ = 0;
};

}  // namespace cb
