// WalkGrid: where the player's body fits, as a grid over the ground seen from above, and the shortest
// way between two points on it. Built from the solid, unmoving colliders standing at body height
// (walls, bars, closed gates, furniture), widened by the body's radius. The autopilot rebuilds it every
// second or so, so doors that open show up as ways through.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace cb {

class World;

class WalkGrid {
 public:
  static constexpr float CELL = 0.25f;         // world units per cell side
  static constexpr float MIN_X = -40.0f, MAX_X = 40.0f;
  static constexpr float MIN_Z = -24.0f, MAX_Z = 64.0f;
  static constexpr float BODY_RADIUS = 0.45f;  // the player's capsule and a little room
  static constexpr int GOAL_REACH = 8;         // cells a goal inside something solid is moved by

  WalkGrid();

  // Marks every cell the body cannot stand in, from the world's colliders as they are now.
  void Build(const World& world);
  // Adds a solid box (x/z bounds in world units), widened by the body's radius: for tests and callers
  // that know of more obstacles.
  void Block(float minX, float minZ, float maxX, float maxZ);
  void Clear();

  bool Walkable(const Vec3& p) const;
  // True when a body can walk from a to b (a taken to the free cell nearest to it, b to the nearest one
  // on a's side within two units: a spot by a wall counts from the side the body is on).
  // Answered from the regions found at the last Build or Relabel, without a search.
  bool Connected(const Vec3& a, const Vec3& b) const;
  void Relabel();  // finds the regions again after Block calls
  // The way from `from` to `to` as corners to walk through in order (ending at `to`, or at the
  // walkable cell nearest to it on the start's side within two units). False when there is none; `out`
  // is then empty.
  bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& out);
  // Length of the last path found (world units).
  float lastLength() const { return lastLength_; }
  // True when a body walking the straight line from a to b touches nothing.
  bool ClearLine(const Vec3& a, const Vec3& b) const;

  int width() const { return w_; }
  int height() const { return h_; }

 private:
  int Index(int x, int z) const { return z * w_ + x; }
  bool CellOf(const Vec3& p, int& x, int& z) const;
  Vec3 CentreOf(int x, int z) const;
  // The free cell nearest to (x, z) within `reach` cells, in `region` when that is not -1.
  bool NearestFree(int& x, int& z, int reach, int region = -1) const;
  int RegionAt(const Vec3& p, int prefer = -1) const;

  int w_ = 0, h_ = 0;
  std::vector<std::uint8_t> blocked_;
  std::vector<int> region_;  // per cell: which walkable region it lies in; -1 blocked
  // Search storage, kept between searches.
  std::vector<float> cost_;
  std::vector<int> from_;
  std::vector<std::uint32_t> stamp_;
  std::uint32_t search_ = 0;
  std::vector<std::pair<float, int>> open_;
  std::vector<int> cells_;
  float lastLength_ = 0.0f;
};

}  // namespace cb
