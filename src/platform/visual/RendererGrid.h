// The world's mesh renderers filed by where they stand: square columns on the ground (x, z), each
// with the box round everything filed in it, so the draw list visits the columns the camera sees
// instead of every renderer of the world. Renderers are filed by their centre; a column's box grows
// to hold what is filed in it (and starts afresh once it empties). Moves are followed through the
// transforms' move log: only what moved is looked at, and only what left its column's box is filed
// again (a character walking about inside its column stays where it is filed). A watched transform
// keeps the slot of its renderers in its watch record, so a move leads to them without a look
// through its object's components. Skinned renderers change shape as they play, so they are not
// filed but listed apart and tested every frame.
//
// An animated body (the renderers under an object with an Animator, up to the first object on the
// way that carries anything besides renderers) is filed as one entry watched at that root: its box
// is the reach round the root that holds every part whatever its joints turn to, so a walking,
// swinging character costs one check a frame. The joints are watched for what that reach does not
// cover (their own position, scale or parent changing), and the body's reach is worked out again
// when one of those changes. A body joins on the first Refresh after its renderers do, when the
// object around them is whole.
#pragma once

#include <cmath>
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

  RendererGrid();

  struct Cell {
    Vec3 min{0.0f}, max{0.0f};          // the box round its renderers' world boxes
    std::vector<std::uint32_t> slots;   // renderers filed one by one
    std::vector<std::uint32_t> bodies;  // bodies filed whole
    std::uint32_t renderers = 0;        // slots plus the parts of the bodies
  };

  void Add(MeshRenderer& r);
  void Remove(MeshRenderer& r);
  // Files again every renderer whose transform moved since the last call.
  void Refresh();

  const std::vector<Cell>& cells() const { return cells_; }
  // Appends the slots of every renderer filed in `cell` (its bodies' parts included), in no order.
  void AppendRenderers(const Cell& cell, std::vector<std::uint32_t>& out) const;
  MeshRenderer* renderer(std::uint32_t slot) const { return entries_[slot].renderer; }
  // Join order of a slot's renderer: the order the registry lists them in.
  std::uint64_t order(std::uint32_t slot) const { return entries_[slot].order; }
  const std::vector<std::uint32_t>& unfiled() const { return unfiled_; }  // always tested
  // Whether a renderer's world box (centre, half size) lies within where it is filed (its column's
  // box, or its body's reach); when it does not (its shape or offset changed, which moves no
  // transform), Refile files it again.
  bool Holds(std::uint32_t slot, const Vec3& center, const Vec3& half) const;
  void Refile(std::uint32_t slot);
  // Whether a renderer is filed as a part of a body (for tests).
  bool InBody(std::uint32_t slot) const { return slot < entries_.size() && entries_[slot].cell == kInBody; }

 private:
  static constexpr std::int32_t kUnfiled = -1;  // skinned: tested every frame
  static constexpr std::int32_t kNew = -2;      // watched, filed on the next Refresh
  static constexpr std::int32_t kInBody = -3;   // a part of entries_[.].body
  struct Entry {
    MeshRenderer* renderer = nullptr;
    std::uint64_t order = 0;
    std::int32_t cell = kNew;    // its column, or one of the states above (free slots too read kNew)
    std::uint32_t at = 0;        // index in its cell's slots, in unfiled_, or in its body's parts
    std::uint32_t next = kNone;  // the next renderer on the same transform
    std::uint32_t body = kNone;  // while a part of one
  };
  struct Body {
    Transform* root = nullptr;  // null once destroyed: the parts are filed anew
    std::vector<std::uint32_t> parts;
    std::vector<Transform*> joints;  // one per watch held for the parts' chains (a joint may repeat)
    Vec3 reachMin{0.0f}, reachMax{0.0f};  // the parts' reach in the root's own space
    Vec3 center{0.0f}, half{0.0f};        // and in the world, as of the root's last move
    std::int32_t cell = kNew;
    std::uint32_t at = 0;  // in its cell's bodies
    bool live = false;
    bool regroup = false;  // listed in regroup_
  };
  static constexpr std::uint32_t kNone = ~0u;
  // In moves_, a transform's watch tag is its first renderer's slot + 1 (0: none), or a body root's
  // kBodyTag | body index. In joints_, it is the body index + 1.
  static constexpr std::uint32_t kBodyTag = 0x80000000u;
  static std::uint32_t FirstOn(const Transform& t, const TransformMoveLog& log) { return t.watchTag(log) - 1u; }
  // Centre and half size of the world box round the unit cube through m, which holds every primitive.
  static void BoundsOf(const Mat4& m, Vec3& center, Vec3& half) {
    for (int i = 0; i < 3; ++i) half[i] = 0.5f * (std::abs(m[0][i]) + std::abs(m[1][i]) + std::abs(m[2][i]));
    center = Vec3(m[3]);
  }
  static bool Within(const Vec3& center, const Vec3& half, const Vec3& min, const Vec3& max) {
    return glm::all(glm::greaterThanEqual(center - half, min)) && glm::all(glm::lessThanEqual(center + half, max));
  }
  void File(std::uint32_t slot);
  void FileAt(std::uint32_t slot, const Vec3& centre, const Vec3& half);  // its world box, worked out
  void Unfile(std::uint32_t slot);
  std::int32_t CellAt(const Vec3& p);
  Cell& Place(const Vec3& centre, const Vec3& half, std::int32_t& cell);  // the column, its box grown

  // Bodies.
  Transform* BodyRootOf(const MeshRenderer& r) const;  // null: filed on its own
  void WatchAlone(std::uint32_t slot);  // onto its transform's list of renderers, filed now
  void UnwatchAlone(std::uint32_t slot);
  std::uint32_t BodyAt(Transform& root);  // the body at root, made if need be; kNone: root cannot be one
  // Adds a part to body b, watching its chain up to the root. False (nothing changed) when its chain
  // does not reach the root or passes through another body's joint.
  bool Join(std::uint32_t b, std::uint32_t slot);
  void Leave(std::uint32_t slot);  // out of its body; the body goes when its last part does
  void Regroup(std::uint32_t b);   // the reach and watches worked out anew from the parts' chains
  void PlaceBody(std::uint32_t b);  // its world box from the root, filed again if its column no longer holds it
  void UnfileBody(std::uint32_t b);
  void Dissolve(std::uint32_t b);
  void ForgetGone();  // lets go of destroyed roots and joints
  void MarkRegroup(std::uint32_t b);

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> free_;
  std::vector<Cell> cells_;
  std::unordered_map<std::uint64_t, std::int32_t> cellIndex_;  // packed (x, z) column -> cells_
  std::vector<std::uint32_t> unfiled_;
  std::vector<Body> bodies_;
  std::vector<std::uint32_t> freeBodies_;
  TransformMoveLog moves_;
  TransformMoveLog joints_;  // the bodies' joints: own position, scale and parent changes
  std::vector<std::uint32_t> regroup_;  // bodies whose joints changed
  struct Joining {
    std::uint32_t slot;
    Transform* root;
  };
  std::vector<Joining> joining_;  // new renderers found in a body, joined once the moves are drained
  std::vector<std::uint32_t> scratchParts_;
  std::vector<Transform*> scratchJoints_;
  std::uint64_t joined_ = 0;
};

}  // namespace cb
