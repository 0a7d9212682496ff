/*
 * Turns a world's solid colliders into a grid of blocked cells and finds walking routes over it.
 * Build blocks the cells and then numbers the connected free areas; after Block or Clear alone
 * those numbers are stale until Relabel runs. Connected and the goal choice in FindPath rely on
 * them. FindPath runs an A* search over the cells, then uses ClearLine to drop needless corners.
 * Its working arrays are members reused by the next call, so two searches on one grid must not
 * overlap.
 */
#include "autopilot/WalkGrid.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace cb {

namespace {
constexpr float BODY_LOW = 0.15f, BODY_HIGH = 1.6f;  // the heights a walking body fills
constexpr float SQRT2 = 1.41421356f;
}  // namespace

WalkGrid::WalkGrid() {
  // 80 / 0.25 gives 320 columns and 88 / 0.25 gives 352 rows; rounding keeps a quotient just under
  // a whole number from losing one.
  w_ = static_cast<int>(std::lround((MAX_X - MIN_X) / CELL));
  h_ = static_cast<int>(std::lround((MAX_Z - MIN_Z) / CELL));
  const std::size_t n = static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_);
  blocked_.assign(n, 0);
  region_.assign(n, -1);
  cost_.assign(n, 0.0f);
  from_.assign(n, -1);
  // Searches count from 1, so 0 marks a cell that no search has reached.
  stamp_.assign(n, 0);
  open_.reserve(n / 4);
  cells_.reserve(1024);
}

void WalkGrid::Clear() { std::fill(blocked_.begin(), blocked_.end(), std::uint8_t{0}); }

void WalkGrid::Block(float minX, float minZ, float maxX, float maxZ) {
  minX -= BODY_RADIUS, minZ -= BODY_RADIUS, maxX += BODY_RADIUS, maxZ += BODY_RADIUS;
  // Clamping keeps the indices on the grid and leaves an empty range for a box wholly outside it.
  // A box from x 0 to 1 widens to -0.45 to 1.45 and covers columns 158 to 165.
  const int x0 = std::max(0, static_cast<int>(std::floor((minX - MIN_X) / CELL)));
  const int z0 = std::max(0, static_cast<int>(std::floor((minZ - MIN_Z) / CELL)));
  const int x1 = std::min(w_ - 1, static_cast<int>(std::floor((maxX - MIN_X) / CELL)));
  const int z1 = std::min(h_ - 1, static_cast<int>(std::floor((maxZ - MIN_Z) / CELL)));
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      // A cell is blocked when its centre lies inside the widened box.
      const Vec3 c = CentreOf(x, z);
      if (c.x >= minX && c.x <= maxX && c.z >= minZ && c.z <= maxZ) blocked_[static_cast<std::size_t>(Index(x, z))] = 1;
    }
}

void WalkGrid::Build(const World& world) {
  Clear();
  world.ForEachObjectOfType<Collider>([this](const Collider& c) {
    if (c.isTrigger) return;
    if (const Rigidbody* body = c.attachedRigidbody(); body && !body->isKinematic()) return;  // walkers, pick-ups
    const Bounds b = c.bounds();
    if (b.max.y < BODY_LOW || b.min.y > BODY_HIGH) return;  // floors and things overhead
    Block(b.min.x, b.min.z, b.max.x, b.max.z);
  });
  Relabel();
}

// Flood fill: each free cell without a number starts a new region, which spreads through its free
// neighbours until the stack is empty. Blocked cells keep -1.
void WalkGrid::Relabel() {
  std::fill(region_.begin(), region_.end(), -1);
  int next = 0;
  cells_.clear();
  for (int start = 0; start < w_ * h_; ++start) {
    if (blocked_[static_cast<std::size_t>(start)] || region_[static_cast<std::size_t>(start)] >= 0) continue;
    region_[static_cast<std::size_t>(start)] = next;
    cells_.push_back(start);
    while (!cells_.empty()) {
      const int c = cells_.back();
      cells_.pop_back();
      const int x = c % w_, z = c / w_;
      // Four directions are enough: FindPath takes a diagonal step only when both cells beside it
      // are free, so two straight steps always join the same cells.
      const int around[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& d : around) {
        const int nx = x + d[0], nz = z + d[1];
        if (nx < 0 || nz < 0 || nx >= w_ || nz >= h_) continue;
        const std::size_t i = static_cast<std::size_t>(Index(nx, nz));
        if (blocked_[i] || region_[i] >= 0) continue;
        // Numbered when pushed, not when popped, so a cell enters the stack only once.
        region_[i] = next;
        cells_.push_back(Index(nx, nz));
      }
    }
    ++next;
  }
}

// Gives -1 off the grid or with no free cell within 4 cells. A preferred region wins if it has a
// free cell within GOAL_REACH, even when another region's cell is nearer.
int WalkGrid::RegionAt(const Vec3& p, int prefer) const {
  int x, z;
  if (!CellOf(p, x, z)) return -1;
  if (prefer >= 0 && NearestFree(x, z, GOAL_REACH, prefer)) return prefer;
  // The failed lookup above left x and z unchanged, so this one starts from the same cell.
  if (!NearestFree(x, z, 4)) return -1;
  return region_[static_cast<std::size_t>(Index(x, z))];
}

// Not symmetric: b is pulled towards a's region, but a is not pulled towards b's, so swapping them
// can change the answer.
bool WalkGrid::Connected(const Vec3& a, const Vec3& b) const {
  const int ra = RegionAt(a);
  return ra >= 0 && ra == RegionAt(b, ra);
}

bool WalkGrid::CellOf(const Vec3& p, int& x, int& z) const {
  // floor, not a plain cast: x = -40.1 gives -0.4, which a cast would turn into column 0 instead
  // of -1.
  x = static_cast<int>(std::floor((p.x - MIN_X) / CELL));
  z = static_cast<int>(std::floor((p.z - MIN_Z) / CELL));
  return x >= 0 && z >= 0 && x < w_ && z < h_;
}

Vec3 WalkGrid::CentreOf(int x, int z) const {
  return Vec3(MIN_X + (static_cast<float>(x) + 0.5f) * CELL, 0.0f, MIN_Z + (static_cast<float>(z) + 0.5f) * CELL);
}

bool WalkGrid::Walkable(const Vec3& p) const {
  int x, z;
  return CellOf(p, x, z) && !blocked_[static_cast<std::size_t>(Index(x, z))];
}

// Searches square rings outwards, so a diagonal neighbour counts as near as a straight one. The
// starting cell must lie on the grid, as it is read unchecked; x and z change only on success.
bool WalkGrid::NearestFree(int& x, int& z, int reach, int region) const {
  auto fits = [&](int cx, int cz) {
    const std::size_t i = static_cast<std::size_t>(Index(cx, cz));
    return !blocked_[i] && (region < 0 || region_[i] == region);
  };
  if (fits(x, z)) return true;
  for (int r = 1; r <= reach; ++r)
    for (int dz = -r; dz <= r; ++dz)
      for (int dx = -r; dx <= r; ++dx) {
        // Only the rim of the square is new; the inside was covered by smaller rings.
        if (std::abs(dx) != r && std::abs(dz) != r) continue;
        const int nx = x + dx, nz = z + dz;
        if (nx < 0 || nz < 0 || nx >= w_ || nz >= h_) continue;
        if (fits(nx, nz)) {
          x = nx, z = nz;
          return true;
        }
      }
  return false;
}

bool WalkGrid::ClearLine(const Vec3& a, const Vec3& b) const {
  const Vec3 d(b.x - a.x, 0.0f, b.z - a.z);
  const float len = std::sqrt(d.x * d.x + d.z * d.z);
  // Samples lie at most half a cell apart: a 1 unit line gets 8 steps and 9 samples. At least one
  // step avoids dividing by zero when a equals b.
  const int steps = std::max(1, static_cast<int>(std::ceil(len / (CELL * 0.5f))));
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    if (!Walkable(Vec3(a.x + d.x * t, 0.0f, a.z + d.z * t))) return false;
  }
  return true;
}

bool WalkGrid::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& out) {
  out.clear();
  lastLength_ = 0.0f;
  int sx, sz, gx, gz;
  if (!CellOf(from, sx, sz) || !CellOf(to, gx, gz)) return false;
  // A body pressed against a wall stands in a widened cell: start from the free cell next to it.
  if (!NearestFree(sx, sz, 4)) return false;
  // Holding the goal to the start's region rejects an unreachable one here, before a search would
  // flood the whole region.
  if (!NearestFree(gx, gz, GOAL_REACH, region_[static_cast<std::size_t>(Index(sx, sz))])) return false;
  const int start = Index(sx, sz), goal = Index(gx, gz);

  // A new number makes all costs and parents of earlier searches invalid without clearing the
  // arrays.
  ++search_;
  open_.clear();
  // Length over open ground with diagonal steps: 5 cells across and 2 along make 5.83 cells, or
  // 1.46 units. No real route is shorter, so the goal's cost is final once it is popped.
  auto heuristic = [&](int cell) {
    const int x = cell % w_, z = cell / w_;
    const float dx = static_cast<float>(std::abs(x - gx)), dz = static_cast<float>(std::abs(z - gz));
    return (std::max(dx, dz) + (SQRT2 - 1.0f) * std::min(dx, dz)) * CELL;
  };
  auto push = [&](int cell, float g, int parent) {
    const std::size_t i = static_cast<std::size_t>(cell);
    // A cell reached more cheaply is queued again; its older entry stays in the heap and is
    // skipped when popped.
    if (stamp_[i] == search_ && cost_[i] <= g) return;
    stamp_[i] = search_;
    cost_[i] = g;
    from_[i] = parent;
    open_.emplace_back(g + heuristic(cell), cell);
    std::push_heap(open_.begin(), open_.end(), std::greater<>());
  };
  push(start, 0.0f, -1);
  bool found = false;
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), std::greater<>());
    const auto [f, cell] = open_.back();
    open_.pop_back();
    const float g = cost_[static_cast<std::size_t>(cell)];
    if (f > g + heuristic(cell) + 1e-4f) continue;  // an older, longer entry
    if (cell == goal) {
      found = true;
      break;
    }
    const int x = cell % w_, z = cell / w_;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!dx && !dz) continue;
        const int nx = x + dx, nz = z + dz;
        if (nx < 0 || nz < 0 || nx >= w_ || nz >= h_) continue;
        if (blocked_[static_cast<std::size_t>(Index(nx, nz))]) continue;
        // No cutting corners between two blocked cells.
        if (dx && dz && (blocked_[static_cast<std::size_t>(Index(x + dx, z))] || blocked_[static_cast<std::size_t>(Index(x, z + dz))]))
          continue;
        push(Index(nx, nz), g + ((dx && dz) ? SQRT2 : 1.0f) * CELL, cell);
      }
  }
  if (!found) return false;

  cells_.clear();
  // The start's parent is -1, which ends the walk back.
  for (int c = goal; c >= 0; c = from_[static_cast<std::size_t>(c)]) cells_.push_back(c);
  std::reverse(cells_.begin(), cells_.end());
  // Measured along the cells, before corners are dropped.
  lastLength_ = cost_[static_cast<std::size_t>(goal)];

  // Pull the string: keep only the corners a straight walk cannot skip.
  Vec3 anchor = from;
  std::size_t i = 0;
  while (i + 1 < cells_.size()) {
    // The next cell is accepted without a line test, so the loop always advances, even when the
    // body starts in a blocked cell and every ClearLine from there fails.
    std::size_t far = i + 1;
    while (far + 1 < cells_.size() && ClearLine(anchor, CentreOf(cells_[far + 1] % w_, cells_[far + 1] / w_))) ++far;
    anchor = CentreOf(cells_[far] % w_, cells_[far] / w_);
    out.push_back(anchor);
    i = far;
  }
  // When start and goal share a cell the loop adds no corner and this point is the whole route;
  // otherwise it replaces the last corner, the goal cell's centre.
  const Vec3 end = Walkable(to) ? Vec3(to.x, 0.0f, to.z) : CentreOf(gx, gz);
  if (out.empty()) out.push_back(end);
  else out.back() = end;
  return true;
}

}  // namespace cb
