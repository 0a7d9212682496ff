// Broadphase: Bullet's broadphase, whose two trees hold what moves and what has stood still for two
// steps, with one search taken out. When a collider that is not a body joins or moves, Bullet looks
// for what its box meets in both trees, and for what it finds asks the pair filter, which lets such a
// collider pair with bodies alone (triggers notice bodies; walls meet what falls). Bodies have their
// boxes refreshed every step, so none stays in the tree of still things, and that tree (140,000 walls,
// floors and pick-ups at 100 copies of World 1) is walked for nothing: twice for each pick-up made,
// most of the frame in which the copies' rooms produce. Here that walk is left out while no body
// stands among the still things; a body that settles there (a still box Bullet gave up on) brings it
// back for every search until it leaves.
//
// What the walk found still counts: after each step Bullet checks a share of its pairs for ones that
// ended, and the more candidates its searches met since the step before, the more it checks. The
// still things' boxes are kept in a grid beside Bullet's tree (`StillBoxes`), and a search left out is
// counted there, box by box with Bullet's own test of two boxes, so the sweep, the pairs and the
// simulation stay as they were. Private to the physics .cpp files.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace cb {

// The boxes of the proxies in Bullet's tree of still things, filed in a grid of square columns on
// the ground plane. A box across more than MAX_CELLS columns (a floor under a whole level) is kept in
// one list that every count looks at.
class StillBoxes {
 public:
  static constexpr float CELL = 8.0f;
  static constexpr std::int64_t MAX_CELLS = 256;
  static constexpr std::size_t ROOM = 32;  // boxes a column is made ready for beyond those it holds

  // `box` is the leaf's volume in the still tree; `body` whether the proxy stands for a body.
  void Add(const btDbvtProxy& proxy, const btDbvtVolume& box, bool body);
  void Remove(const btDbvtProxy& proxy);  // its leaf still holds the volume it was added with
  // Room in the columns under `box` for a few more boxes: a collider that joined or moved there will
  // most likely settle there, a second later, in a frame that should take nothing from the heap.
  void MakeRoom(const btDbvtVolume& box);
  // How many boxes meet `box`, each once, as Bullet's test of two volumes (Intersect) tells.
  int Count(const btDbvtVolume& box) const;
  int bodies() const { return bodies_; }
  std::size_t size() const { return size_; }
  // Columns a box lies across; -1 when its corners are not finite numbers.
  static std::int64_t CellsAcross(const btDbvtVolume& box);

 private:
  struct Entry {
    btDbvtVolume box;
    const btDbvtProxy* proxy;
    std::int32_t firstX, firstZ;  // the box's first column: where a count across columns counts it
    bool body;
  };
  struct Span {
    std::int32_t x0, z0, x1, z1;
  };
  static Span SpanOf(const btDbvtVolume& box);
  static std::uint64_t Key(std::int32_t x, std::int32_t z) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
  }
  std::vector<Entry>* Column(std::int32_t x, std::int32_t z);
  const std::vector<Entry>* Column(std::int32_t x, std::int32_t z) const;
  static bool Take(std::vector<Entry>& list, const btDbvtProxy& proxy, bool& body);  // `body`: the taken one's

  std::unordered_map<std::uint64_t, std::uint32_t> columnOf_;  // key: place in columns_
  std::vector<std::vector<Entry>> columns_;
  std::vector<Entry> wide_;  // across more than MAX_CELLS columns, or not finite
  int bodies_ = 0;
  std::size_t size_ = 0;
};

class Broadphase final : public btDbvtBroadphase {
 public:
  Broadphase();

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;

  // On, every search walks both trees as Bullet does by itself: the reference the one here is
  // checked against.
  void SetSearchEverything(bool on) { searchEverything_ = on; }
  // On, each search left out is also walked, to check what it would have met: as many boxes as
  // counted, none of them a body's. A test's switch: it costs what the walk costs.
  void SetCheckSkipped(bool on) { checkSkipped_ = on; }
  std::uint64_t searchesSkipped() const { return skipped_; }
  std::uint64_t skipsChecked() const { return checked_; }
  const StillBoxes& stillBoxes() const { return still_; }

 private:
  static bool IsBody(const btBroadphaseProxy& proxy);
  // Whether a search for `box` of a proxy that is not a body may leave out the tree of still things.
  bool MayLeaveOutStill(const void* clientObject, const btDbvtVolume& box) const;
  // After a search for `box` that left the still tree out: what it would have met counted for Bullet.
  void CountLeftOut(const btDbvtVolume& box);
  void CheckSkipped(const btDbvtVolume& box, int counted);

  StillBoxes still_;
  std::vector<btDbvtProxy*> settling_;  // going into the still tree in this step's pass
  bool searchEverything_ = false;
  bool checkSkipped_ = false;
  std::uint64_t skipped_ = 0;
  std::uint64_t checked_ = 0;
};

}  // namespace cb
