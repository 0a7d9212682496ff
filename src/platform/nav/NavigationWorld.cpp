#include "platform/nav/NavigationWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/nav/CrowdAvoidance.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace cb {

namespace {

constexpr int LAYERS_PER_TILE = 4;  // floors stacked in one tile column that the cache can hold
constexpr unsigned short POLY_WALK = 1;
constexpr int TILE_UPDATES_PER_FRAME = 16;
constexpr int MAX_PATH_POLYS = 256;
constexpr float MAX_AGENT_RADIUS = 1.0f;
// A tile reference keeps this many bits for the tile: a mesh holds at most 2^14 tiles (with their
// floors), and a box that needs more would lose the rest of its floor.
constexpr int MAX_TILE_BITS = 14;

// Tiles are kept uncompressed: the levels are small and rebuilding a tile is what costs.
struct PlainCompressor : dtTileCacheCompressor {
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed, const int maxSize,
                    int* compressedSize) override {
    if (bufferSize > maxSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer, const int maxSize,
                      int* bufferSize) override {
    if (compressedSize > maxSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Every polygon the cache makes is plain walkable floor.
struct WalkableProcess : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      polyAreas[i] = 0;
      polyFlags[i] = POLY_WALK;
    }
  }
};

// Triangles to rasterise and solid footprints to cut, gathered from the scene once per build.
struct Geometry {
  std::vector<float> verts;
  std::vector<int> tris;
  struct Solid {
    float verts[4 * 3];
    float hmin, hmax;
  };
  std::vector<Solid> solids;

  int AddVertex(const Vec3& v) {
    // One at a time: GCC 12 at -O3 reports a false -Wstringop-overflow for an initializer-list insert.
    verts.push_back(v.x);
    verts.push_back(v.y);
    verts.push_back(v.z);
    return static_cast<int>(verts.size() / 3) - 1;
  }
  // A triangle whose normal points away from `inside`, as Recast reads walkable tops.
  void AddTriangle(int a, int b, int c, const Vec3& inside) {
    auto at = [&](int i) { return Vec3(verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]); };
    const Vec3 n = glm::cross(at(b) - at(a), at(c) - at(a));
    if (glm::dot(n, (at(a) + at(b) + at(c)) / 3.0f - inside) < 0.0f) std::swap(b, c);
    tris.insert(tris.end(), {a, b, c});
  }
  // A box from its 8 corners, indexed by bits (x, y, z) = (i & 1, i & 2, i & 4).
  void AddBox(const Vec3 (&corner)[8]) {
    int idx[8];
    Vec3 mid(0.0f);
    for (int i = 0; i < 8; ++i) {
      idx[i] = AddVertex(corner[i]);
      mid += corner[i] * 0.125f;
    }
    static const int FACES[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : FACES) {
      AddTriangle(idx[f[0]], idx[f[1]], idx[f[2]], mid);
      AddTriangle(idx[f[0]], idx[f[2]], idx[f[3]], mid);
    }
  }
};

void BoxCorners(const Mat4& m, Vec3 (&out)[8]) {
  for (int i = 0; i < 8; ++i) {
    const Vec3 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
    out[i] = Vec3(m * Vec4(local, 1.0f));
  }
}

void AabbCorners(const Vec3& mn, const Vec3& mx, Vec3 (&out)[8]) {
  for (int i = 0; i < 8; ++i) out[i] = Vec3((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
}

bool Overlaps(const Bounds& b, const Vec3& mn, const Vec3& mx) {
  return b.min.x <= mx.x && b.max.x >= mn.x && b.min.y <= mx.y && b.max.y >= mn.y && b.min.z <= mx.z && b.max.z >= mn.z;
}

// The build box of a surface in cells and tiles, and the agent's size in cells.
struct BuildBox {
  Vec3 origin{0.0f}, bmin{0.0f}, bmax{0.0f};
  float floorY = 0.0f;
  float cs = 0.2f, ch = 0.1f;  // cell size and height
  int ts = 32;                 // tile size in cells
  int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0, border = 0;
  int tilesWide = 0, tilesHigh = 0;

  static BuildBox Of(const NavMeshSurface& s) {
    BuildBox b;
    const Transform& t = s.transform();
    b.origin = t.position() + t.rotation() * s.center;
    b.floorY = t.position().y;
    b.cs = std::max(0.02f, s.voxelSize);
    b.ch = b.cs * 0.5f;
    b.bmin = b.origin - s.size * 0.5f;
    b.bmax = b.origin + s.size * 0.5f;
    // Recast rounds surface heights up to whole cells: start the cells just below the floor so the
    // floor lands on a cell top and agents stand on it, not a cell above it.
    b.bmin.y = b.floorY - std::ceil((b.floorY - b.bmin.y) / b.ch) * b.ch + 0.01f * b.ch;
    b.ts = std::clamp(s.tileSize, 8, 255);
    b.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / b.ch));
    b.walkableClimb = static_cast<int>(std::floor(s.agentClimb / b.ch));
    b.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / b.cs));
    b.border = b.walkableRadius + 3;
    return b;
  }

  // Sizes the tile grid; false with the reason when the box cannot be a mesh. Counted in doubles
  // first: a box far too large for its voxels would overflow the grid's integers.
  bool Grid(std::string& error) {
    if (!(bmax.x - bmin.x > 0.0f) || !(bmax.z - bmin.z > 0.0f)) {
      error = "its size must be more than 0 across x and z";
      return false;
    }
    bool finite = true;
    for (int i = 0; i < 3; ++i) finite = finite && std::isfinite(bmin[i]) && std::isfinite(bmax[i]);
    auto across = [&](float extent) { return std::ceil(std::floor(extent / cs + 0.5) / ts); };  // as Recast rounds
    const double needed = finite ? across(bmax.x - bmin.x) * across(bmax.z - bmin.z) : HUGE_VAL;
    if (!(needed <= (1 << MAX_TILE_BITS))) {
      char count[32];
      std::snprintf(count, sizeof(count), needed < 1e15 ? "%.0f" : "%.3g", needed);
      error = std::string("its box needs ") + (std::isfinite(needed) ? count : "endless") +
              " tiles, more than a mesh holds (" + std::to_string(1 << MAX_TILE_BITS) +
              "); use a larger voxelSize or tileSize, or a smaller size";
      return false;
    }
    int gw = 0, gh = 0;
    rcCalcGridSize(&bmin.x, &bmax.x, cs, &gw, &gh);
    tilesWide = (gw + ts - 1) / ts;
    tilesHigh = (gh + ts - 1) / ts;
    return true;
  }
};

// The floor and every static solid collider of the surface's layers inside its box.
Geometry CollectGeometry(const NavMeshSurface& s, const BuildBox& box, PhysicsWorld* physics) {
  Geometry geo;
  const Vec3& bmin = box.bmin;
  const Vec3& bmax = box.bmax;
  if (s.buildFloor) {
    const float floorY = box.floorY;
    const int a = geo.AddVertex({bmin.x, floorY, bmin.z}), b = geo.AddVertex({bmax.x, floorY, bmin.z});
    const int c = geo.AddVertex({bmax.x, floorY, bmax.z}), d = geo.AddVertex({bmin.x, floorY, bmax.z});
    const Vec3 below(box.origin.x, floorY - 1.0f, box.origin.z);
    geo.AddTriangle(a, b, c, below);
    geo.AddTriangle(a, c, d, below);
  }
  if (!physics) return geo;
  for (int i = 0; i < physics->colliderCount(); ++i) {
    const Collider& c = physics->colliderAt(i);
    const GameObject& g = c.gameObject();
    if (c.isTrigger || c.attachedRigidbody() || !s.layerMask.Contains(g.layer())) continue;
    if (g.GetComponentInParent<NavMeshObstacle>()) continue;  // cuts the mesh only while it stands
    const Bounds b = c.bounds();
    if (!Overlaps(b, bmin, bmax)) continue;
    const ColliderShape shape = c.shape();
    Vec3 corners[8];
    const Transform& ct = g.transform();
    const bool upright = std::abs(glm::dot(ct.up(), math::Up()) - 1.0f) < 1e-3f;
    if (shape.kind == ColliderShape::Kind::Box) {
      const Mat4 m = ct.localToWorldMatrix() * math::TRS(shape.center, math::Identity(), shape.size);
      BoxCorners(m, corners);
    } else {
      AabbCorners(b.min, b.max, corners);
    }
    geo.AddBox(corners);
    if (b.max.y <= box.floorY + s.agentClimb) continue;  // low enough to be floor
    // Taller: its inside is solid. The footprint of an upright box is its own rectangle.
    Geometry::Solid solid{};
    if (shape.kind == ColliderShape::Kind::Box && upright) {
      const int order[4] = {0, 1, 5, 4};  // bottom face, around
      for (int k = 0; k < 4; ++k) {
        solid.verts[k * 3] = corners[order[k]].x;
        solid.verts[k * 3 + 1] = b.min.y;
        solid.verts[k * 3 + 2] = corners[order[k]].z;
      }
    } else {
      const float xs[4] = {b.min.x, b.max.x, b.max.x, b.min.x}, zs[4] = {b.min.z, b.min.z, b.max.z, b.max.z};
      for (int k = 0; k < 4; ++k) {
        solid.verts[k * 3] = xs[k];
        solid.verts[k * 3 + 1] = b.min.y;
        solid.verts[k * 3 + 2] = zs[k];
      }
    }
    solid.hmin = b.min.y - box.ch;
    solid.hmax = b.max.y + box.ch;
    geo.solids.push_back(solid);
  }
  return geo;
}

// What every tile of one build reuses.
struct TileScratch {
  explicit TileScratch(const Geometry& geo) : areas(geo.tris.size() / 3) {}
  rcContext ctx{false};
  std::vector<unsigned char> areas;  // per triangle: walkable or not
};

}  // namespace

struct NavigationWorld::Impl {
  PlainCompressor compressor;
  WalkableProcess process;
  dtTileCacheAlloc tileAlloc;  // Detour's own heap allocator: used only while tiles are rebuilt
  dtNavMesh* mesh = nullptr;
  dtTileCache* cache = nullptr;
  dtCrowd* crowd = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  std::vector<dtObstacleRef> lateRemovals;  // removals the cache's full request queue turned away
  float agentRadius = 0.5f;
  float agentClimb = 0.3f;
  float meshMinY = 0.0f, meshMaxY = 0.0f;
  float meshSpan = 0.0f;  // largest side of the build box, for far nearest-point searches
  int crowdRoom = NavigationWorld::FIRST_CROWD_ROOM;

  ~Impl() { Free(); }
  void Free() {
    if (crowd) dtFreeCrowd(crowd);
    if (query) dtFreeNavMeshQuery(query);
    if (cache) dtFreeTileCache(cache);
    if (mesh) dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    cache = nullptr;
    mesh = nullptr;
  }

  bool MakeMesh(const BuildBox& box, const NavMeshSurface& s, std::string& error);
  void BuildTile(int tx, int ty, const BuildBox& box, const NavMeshSurface& s, const Geometry& geo, TileScratch& scratch);
  bool MakeCrowd(int room);
  static dtCrowd* NewCrowd(int room, dtNavMesh* mesh);

  // The nearest polygon to `p`, searched in growing boxes so a point far off the mesh still finds
  // the nearest floor.
  bool Nearest(const Vec3& p, dtPolyRef& ref, Vec3& onMesh) const {
    if (!query) return false;
    const float reaches[] = {1.0f, 4.0f, 16.0f, std::max(64.0f, meshSpan)};
    for (float r : reaches) {
      const float ext[3] = {r, std::max(r, 4.0f), r};
      float nearest[3];
      ref = 0;
      if (dtStatusSucceed(query->findNearestPoly(&p.x, ext, &filter, &ref, nearest)) && ref) {
        onMesh = Vec3(nearest[0], nearest[1], nearest[2]);
        return true;
      }
    }
    return false;
  }
};

bool NavigationWorld::Impl::MakeMesh(const BuildBox& box, const NavMeshSurface& s, std::string& error) {
  dtTileCacheParams tcp{};
  dtVcopy(tcp.orig, &box.bmin.x);
  tcp.cs = box.cs;
  tcp.ch = box.ch;
  tcp.width = box.ts;
  tcp.height = box.ts;
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = s.agentClimb;
  tcp.maxSimplificationError = 1.3f;
  tcp.maxTiles = box.tilesWide * box.tilesHigh * LAYERS_PER_TILE;
  tcp.maxObstacles = MAX_OBSTACLES;
  cache = dtAllocTileCache();
  if (!cache || dtStatusFailed(cache->init(&tcp, &tileAlloc, &compressor, &process))) {
    error = "the tile cache could not be made";
    return false;
  }
  dtNavMeshParams np{};
  dtVcopy(np.orig, &box.bmin.x);
  np.tileWidth = static_cast<float>(box.ts) * box.cs;
  np.tileHeight = static_cast<float>(box.ts) * box.cs;
  const unsigned slots = static_cast<unsigned>(box.tilesWide * box.tilesHigh * LAYERS_PER_TILE);
  const int tileBits = std::min(static_cast<int>(dtIlog2(dtNextPow2(slots))), MAX_TILE_BITS);
  np.maxTiles = 1 << tileBits;
  np.maxPolys = 1 << (22 - tileBits);
  mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(&np))) {
    error = "the navigation mesh could not be made";
    return false;
  }
  return true;
}

void NavigationWorld::Impl::BuildTile(int tx, int ty, const BuildBox& box, const NavMeshSurface& s, const Geometry& geo,
                                      TileScratch& scratch) {
  const float cs = box.cs;
  const int ts = box.ts, border = box.border;
  // Written as the tile grid is laid out (origin + tile start - border), so every tile's cells line up.
  const float tileStartX = static_cast<float>(tx * ts) * cs, tileEndX = static_cast<float>((tx + 1) * ts) * cs;
  const float tileStartZ = static_cast<float>(ty * ts) * cs, tileEndZ = static_cast<float>((ty + 1) * ts) * cs;
  const float margin = static_cast<float>(border) * cs;
  float tbmin[3] = {box.bmin.x + tileStartX - margin, box.bmin.y, box.bmin.z + tileStartZ - margin};
  float tbmax[3] = {box.bmin.x + tileEndX + margin, box.bmax.y, box.bmin.z + tileEndZ + margin};
  rcContext& ctx = scratch.ctx;
  // Recast's working data for this tile, freed however the tile ends.
  std::unique_ptr<rcHeightfield, decltype(&rcFreeHeightField)> hf(rcAllocHeightfield(), &rcFreeHeightField);
  std::unique_ptr<rcCompactHeightfield, decltype(&rcFreeCompactHeightfield)> chf(rcAllocCompactHeightfield(),
                                                                                 &rcFreeCompactHeightfield);
  std::unique_ptr<rcHeightfieldLayerSet, decltype(&rcFreeHeightfieldLayerSet)> lset(rcAllocHeightfieldLayerSet(),
                                                                                    &rcFreeHeightfieldLayerSet);
  if (!hf || !chf || !lset) return;
  if (!rcCreateHeightfield(&ctx, *hf, ts + border * 2, ts + border * 2, tbmin, tbmax, cs, box.ch)) return;
  const int nv = static_cast<int>(geo.verts.size() / 3), nt = static_cast<int>(geo.tris.size() / 3);
  std::fill(scratch.areas.begin(), scratch.areas.end(), 0);
  rcMarkWalkableTriangles(&ctx, s.maxSlope, geo.verts.data(), nv, geo.tris.data(), nt, scratch.areas.data());
  if (!rcRasterizeTriangles(&ctx, geo.verts.data(), nv, geo.tris.data(), scratch.areas.data(), nt, *hf,
                            box.walkableClimb))
    return;
  rcFilterLowHangingWalkableObstacles(&ctx, box.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, box.walkableHeight, box.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, box.walkableHeight, *hf);
  if (!rcBuildCompactHeightfield(&ctx, box.walkableHeight, box.walkableClimb, *hf, *chf)) return;
  for (const Geometry::Solid& sd : geo.solids) rcMarkConvexPolyArea(&ctx, sd.verts, 4, sd.hmin, sd.hmax, RC_NULL_AREA, *chf);
  if (!rcErodeWalkableArea(&ctx, box.walkableRadius, *chf) ||
      !rcBuildHeightfieldLayers(&ctx, *chf, border, box.walkableHeight, *lset))
    return;
  for (int i = 0; i < std::min(lset->nlayers, LAYERS_PER_TILE); ++i) {
    const rcHeightfieldLayer& layer = lset->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    header.ty = ty;
    header.tlayer = i;
    dtVcopy(header.bmin, layer.bmin);
    dtVcopy(header.bmax, layer.bmax);
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons, &data, &dataSize)))
      continue;
    // The cache owns the data once it takes the tile.
    if (dtStatusFailed(cache->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) dtFree(data);
  }
}

dtCrowd* NavigationWorld::Impl::NewCrowd(int room, dtNavMesh* mesh) {
  dtCrowd* c = dtAllocCrowd();
  if (!c || !c->init(room, MAX_AGENT_RADIUS, mesh)) {
    dtFreeCrowd(c);
    return nullptr;
  }
  c->getEditableFilter(0)->setIncludeFlags(POLY_WALK);
  SetCrowdAvoidanceQualities(*c);
  return c;
}

bool NavigationWorld::Impl::MakeCrowd(int room) {
  query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, 2048))) return false;
  crowd = NewCrowd(room, mesh);
  if (!crowd) return false;
  crowdRoom = room;
  return true;
}

NavigationWorld::NavigationWorld(World& world) : System(world), impl_(std::make_unique<Impl>()) {
  impl_->filter.setIncludeFlags(POLY_WALK);
  agents_.reserve(MAX_AGENTS);
  obstacles_.reserve(MAX_OBSTACLES);
}

NavigationWorld::~NavigationWorld() {
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  for (NavMeshObstacle* o : obstacles_) o->cutting_ = false;
}

bool NavigationWorld::hasMesh() const { return impl_->mesh != nullptr; }

// ---------------------------------------------------------------------------------------------
// Building

bool NavigationWorld::Build(const NavMeshSurface& s) {
  Impl& im = *impl_;
  // Agents and obstacles leave the old mesh; they join the new one at the end.
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  for (NavMeshObstacle* o : obstacles_) o->cutting_ = false;
  im.Free();
  im.lateRemovals.clear();
  meshChanging_ = false;

  const std::string who = "NavMeshSurface on '" + s.gameObject().name() + "'";
  BuildBox box = BuildBox::Of(s);
  std::string error;
  if (!box.Grid(error)) {
    Log::Error(who + ": " + error);
    return false;
  }
  im.agentRadius = s.agentRadius;
  im.agentClimb = s.agentClimb;
  im.meshMinY = box.bmin.y;
  im.meshMaxY = box.bmax.y;
  im.meshSpan = std::max({s.size.x, s.size.y, s.size.z});

  // 1. What shapes the mesh: the floor, then static solid colliders that are not removable obstacles.
  const Geometry geo = CollectGeometry(s, box, world().FindSystem<PhysicsWorld>());
  if (geo.tris.empty()) {
    Log::Warning(who + ": nothing to walk on (no floor, no colliders)");
    return false;
  }

  // 2. The mesh and the cache for the tile grid.
  if (!im.MakeMesh(box, s, error)) {
    Log::Error(who + ": " + error);
    im.Free();
    return false;
  }

  // 3. Each tile: rasterise, cut the solids, erode by the agent radius, split into layers, cache.
  TileScratch scratch(geo);
  for (int ty = 0; ty < box.tilesHigh; ++ty)
    for (int tx = 0; tx < box.tilesWide; ++tx) im.BuildTile(tx, ty, box, s, geo, scratch);
  bool allTiles = true;
  for (int ty = 0; ty < box.tilesHigh; ++ty)
    for (int tx = 0; tx < box.tilesWide; ++tx)
      allTiles = dtStatusSucceed(im.cache->buildNavMeshTilesAt(tx, ty, im.mesh)) && allTiles;
  if (!allTiles) Log::Error(who + ": part of the floor did not fit in the mesh; use a larger voxelSize or tileSize");

  // 4. Queries and the crowd, with room for the agents already waiting (and as much as it had).
  int room = im.crowdRoom;
  while (room < MAX_AGENTS && room < static_cast<int>(agents_.size())) room = std::min(MAX_AGENTS, room * 2);
  if (!im.MakeCrowd(room)) {
    Log::Error(who + ": the crowd could not be made");
    im.Free();
    return false;
  }

  // 5. Obstacles cut, then agents join where their objects stand.
  for (NavMeshObstacle* o : obstacles_)
    if (o->Wanted()) StartCutting(*o);
  for (int guard = 0; meshChanging_ && guard < 10000; ++guard) ApplyMeshChanges();
  for (NavMeshAgent* a : agents_)
    if (a->isActiveAndEnabled()) JoinCrowd(*a);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Obstacles

void NavigationWorld::Add(NavMeshObstacle& o) {
  if (std::find(obstacles_.begin(), obstacles_.end(), &o) == obstacles_.end()) obstacles_.push_back(&o);
  if (o.Wanted()) StartCutting(o);
}

void NavigationWorld::Remove(NavMeshObstacle& o) {
  StopCutting(o);
  std::erase(obstacles_, &o);
}

void NavigationWorld::StartCutting(NavMeshObstacle& o) {
  Impl& im = *impl_;
  if (o.cutting_ || !im.cache) return;
  Vec3 mn, mx;
  o.WorldBounds(mn, mx);
  // Grown by the agents' radius, as the baked walls are eroded; tall enough to hold the floor.
  const Vec3 grow(im.agentRadius, im.agentClimb, im.agentRadius);
  mn -= grow;
  mx += grow;
  dtObstacleRef ref = 0;
  // A full request queue is retried next frame.
  if (dtStatusFailed(im.cache->addBoxObstacle(&mn.x, &mx.x, &ref))) return;
  o.cutting_ = true;
  o.obstacleRef_ = ref;
  meshChanging_ = true;
}

void NavigationWorld::StopCutting(NavMeshObstacle& o) {
  Impl& im = *impl_;
  if (!o.cutting_ || !im.cache) {
    o.cutting_ = false;
    return;
  }
  // A full request queue is retried next frame, even if the obstacle is gone by then.
  if (dtStatusFailed(im.cache->removeObstacle(o.obstacleRef_))) im.lateRemovals.push_back(o.obstacleRef_);
  o.cutting_ = false;
  o.obstacleRef_ = 0;
  meshChanging_ = true;
}

void NavigationWorld::ApplyMeshChanges() {
  Impl& im = *impl_;
  if (!meshChanging_ || !im.cache) return;
  bool upToDate = false;
  for (int i = 0; i < TILE_UPDATES_PER_FRAME && !upToDate; ++i) im.cache->update(0.0f, im.mesh, &upToDate);
  if (!upToDate) return;
  meshChanging_ = false;
  // The mesh changed under the agents: each plans its way again (a removed wall may open a shorter
  // one, or the first one at all).
  for (NavMeshAgent* a : agents_)
    if (a->crowdIndex_ >= 0 && a->hasDestination_ && !a->isStopped_) RequestDestination(*a);
}

// ---------------------------------------------------------------------------------------------
// Agents

void NavigationWorld::Add(NavMeshAgent& a) {
  if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
  JoinCrowd(a);
}

void NavigationWorld::Remove(NavMeshAgent& a) {
  LeaveCrowd(a);
  std::erase(agents_, &a);
}

static dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) {
  dtCrowdAgentParams p;
  SetCrowdAgentParams(p, std::min(a.radius(), MAX_AGENT_RADIUS), a.height(), a.acceleration(), a.speed(), a.avoidanceQuality());
  return p;
}

void NavigationWorld::JoinCrowd(NavMeshAgent& a) {
  Impl& im = *impl_;
  if (!im.crowd || a.crowdIndex_ >= 0) return;
  dtPolyRef ref = 0;
  Vec3 at;
  if (!im.Nearest(a.transform().position(), ref, at)) return;
  const dtCrowdAgentParams p = ParamsOf(a);
  int idx = im.crowd->addAgent(&at.x, &p);
  if (idx < 0 && GrowCrowd()) idx = im.crowd->addAgent(&at.x, &p);
  if (idx < 0) {
    Log::Warning("NavMeshAgent on '" + a.gameObject().name() + "': the crowd is full (" + std::to_string(MAX_AGENTS) + " agents)");
    return;
  }
  a.crowdIndex_ = idx;
  a.transform().SetPosition(at);
  if (a.hasDestination_ && !a.isStopped_) RequestDestination(a);
}

// A full crowd is remade with twice the room. Every agent moves over where it stands, at the speed it
// has, and plans its way to its destination again.
bool NavigationWorld::GrowCrowd() {
  Impl& im = *impl_;
  if (!im.crowd || im.crowdRoom >= MAX_AGENTS) return false;
  const int room = std::min(MAX_AGENTS, im.crowdRoom * 2);
  dtCrowd* bigger = Impl::NewCrowd(room, im.mesh);
  if (!bigger) return false;
  dtCrowd* old = im.crowd;
  im.crowd = bigger;
  im.crowdRoom = room;
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* was = old->getAgent(a->crowdIndex_);
    const dtCrowdAgentParams p = ParamsOf(*a);
    a->crowdIndex_ = bigger->addAgent(was->npos, &p);
    if (a->crowdIndex_ < 0) continue;
    dtCrowdAgent* now = bigger->getEditableAgent(a->crowdIndex_);
    dtVcopy(now->vel, was->vel);
    dtVcopy(now->dvel, was->dvel);
    dtVcopy(now->nvel, was->nvel);
    if (a->hasDestination_ && !a->isStopped_) RequestDestination(*a);
  }
  dtFreeCrowd(old);
  return true;
}

int NavigationWorld::crowdRoom() const { return impl_->crowdRoom; }

void NavigationWorld::LeaveCrowd(NavMeshAgent& a) {
  if (a.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
}

bool NavigationWorld::RequestDestination(NavMeshAgent& a) {
  Impl& im = *impl_;
  if (!im.crowd || a.crowdIndex_ < 0) return false;
  dtPolyRef ref = 0;
  Vec3 target;
  if (!im.Nearest(a.destination_, ref, target)) return false;
  return im.crowd->requestMoveTarget(a.crowdIndex_, ref, &target.x);
}

void NavigationWorld::StopAgent(NavMeshAgent& a) {
  if (impl_->crowd && a.crowdIndex_ >= 0) impl_->crowd->resetMoveTarget(a.crowdIndex_);
}

void NavigationWorld::UpdateParameters(NavMeshAgent& a) {
  if (!impl_->crowd || a.crowdIndex_ < 0) return;
  const dtCrowdAgentParams p = ParamsOf(a);
  impl_->crowd->updateAgentParameters(a.crowdIndex_, &p);
}

bool NavigationWorld::Warp(NavMeshAgent& a, const Vec3& position) {
  if (a.crowdIndex_ < 0) {
    a.transform().SetPosition(position);
    return false;
  }
  LeaveCrowd(a);
  a.transform().SetPosition(position);
  JoinCrowd(a);
  return a.crowdIndex_ >= 0;
}

Vec3 NavigationWorld::AgentVelocity(const NavMeshAgent& a) const {
  if (!impl_->crowd || a.crowdIndex_ < 0) return Vec3(0.0f);
  const float* v = impl_->crowd->getAgent(a.crowdIndex_)->vel;
  return {v[0], v[1], v[2]};
}

NavigationWorld::TargetState NavigationWorld::GetTargetState(const NavMeshAgent& a) const {
  if (!impl_->crowd || a.crowdIndex_ < 0) return TargetState::None;
  switch (impl_->crowd->getAgent(a.crowdIndex_)->targetState) {
    case DT_CROWDAGENT_TARGET_FAILED: return TargetState::Failed;
    case DT_CROWDAGENT_TARGET_VALID: return TargetState::Valid;
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH: return TargetState::Pending;
    case DT_CROWDAGENT_TARGET_VELOCITY: return TargetState::Velocity;
    default: return TargetState::None;
  }
}

float NavigationWorld::RemainingDistance(const NavMeshAgent& a) const {
  if (!impl_->crowd || a.crowdIndex_ < 0) return 0.0f;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
  if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->targetState == DT_CROWDAGENT_TARGET_FAILED) return 0.0f;
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return dtVdist(ag->npos, ag->targetPos);
  return CornerPathDistance(*ag);
}

// ---------------------------------------------------------------------------------------------
// Queries

bool NavigationWorld::SamplePosition(const Vec3& position, float maxDistance, Vec3& onMesh) const {
  const Impl& im = *impl_;
  if (!im.query) return false;
  const float ext[3] = {maxDistance, std::max(maxDistance, 2.0f), maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(im.query->findNearestPoly(&position.x, ext, &im.filter, &ref, nearest)) || !ref) return false;
  onMesh = Vec3(nearest[0], nearest[1], nearest[2]);
  return true;
}

bool NavigationWorld::PathLength(const Vec3& from, const Vec3& to, float& length, Vec3* reached) const {
  const Impl& im = *impl_;
  dtPolyRef startRef = 0, endRef = 0;
  Vec3 start, end;
  if (!im.Nearest(from, startRef, start) || !im.Nearest(to, endRef, end)) return false;
  dtPolyRef polys[MAX_PATH_POLYS];
  int npolys = 0;
  if (dtStatusFailed(im.query->findPath(startRef, endRef, &start.x, &end.x, &im.filter, polys, &npolys, MAX_PATH_POLYS)) ||
      npolys == 0)
    return false;
  // A partial path ends at the point of its last polygon nearest to the target.
  Vec3 last = end;
  if (polys[npolys - 1] != endRef) im.query->closestPointOnPoly(polys[npolys - 1], &end.x, &last.x, nullptr);
  float straight[MAX_PATH_POLYS * 3];
  int n = 0;
  if (dtStatusFailed(im.query->findStraightPath(&start.x, &last.x, polys, npolys, straight, nullptr, nullptr, &n, MAX_PATH_POLYS)))
    return false;
  length = 0.0f;
  for (int i = 1; i < n; ++i) length += dtVdist(&straight[(i - 1) * 3], &straight[i * 3]);
  if (reached) *reached = last;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The frame

void NavigationWorld::PreUpdate(float dt) {
  Impl& im = *impl_;
  if (!im.crowd) return;
  // 1. Obstacles whose wall came or went (a broken wall's collider is disabled).
  for (std::size_t i = 0; i < obstacles_.size(); ++i) {
    NavMeshObstacle& o = *obstacles_[i];
    const bool want = o.Wanted();
    if (want && !o.cutting_) StartCutting(o);
    else if (!want && o.cutting_) StopCutting(o);
  }
  for (std::size_t i = 0; i < im.lateRemovals.size();) {
    if (dtStatusSucceed(im.cache->removeObstacle(im.lateRemovals[i]))) {
      im.lateRemovals.erase(im.lateRemovals.begin() + static_cast<std::ptrdiff_t>(i));
      meshChanging_ = true;
    } else {
      ++i;
    }
  }
  // 2. Tiles under changed obstacles are rebuilt, a few per frame; agents replan when all are done.
  ApplyMeshChanges();
  if (agents_.empty() || dt <= 0.0f) return;
  // 3. The crowd moves every agent.
  im.crowd->update(dt, nullptr);
  // 4. Positions go back to the objects; an agent turns its object toward where it walks.
  for (NavMeshAgent* a : agents_) {
    if (a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = im.crowd->getAgent(a->crowdIndex_);
    Transform& t = a->transform();
    t.SetPosition(Vec3(ag->npos[0], ag->npos[1], ag->npos[2]));
    const Vec3 flat(ag->vel[0], 0.0f, ag->vel[2]);
    if (a->updateRotation && glm::dot(flat, flat) > 0.01f)
      t.SetRotation(math::RotateTowards(t.rotation(), math::LookRotation(flat), a->angularSpeed * dt));
    if (a->stoppingDistance > 0.0f && a->hasDestination_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        RemainingDistance(*a) <= a->stoppingDistance)
      im.crowd->resetMoveTarget(a->crowdIndex_);
  }
  // 5. Characters' colliders follow their agents now, so this frame's queries find them where they are.
  if (PhysicsWorld* physics = world().FindSystem<PhysicsWorld>()) physics->SyncTransforms();
}

}  // namespace cb
