// The cost of a busy prison frame for physics and navigation: 500 agents wandering a 100 x 100 yard
// (each with a kinematic capsule, as the game's characters have), 2,000 crates resting on the floor,
// and 200 sphere overlap queries. Reports time and heap allocations per frame in the steady state
// (expect 0) and how many crates sleep. Detour's own allocator is routed through operator new so it
// counts; Bullet's blocks (its own allocator, which physics points at its kept lists) count as heap
// blocks.
//
// Beside it, the same yard in Bullet and Detour alone (no engine): the same floor, crates and
// capsules, a Recast mesh of the same floor in tiles of the same size, a Detour crowd of 500 agents
// with the engine's agent and avoidance settings, each walker sent to the same spots in the same
// order as the engine's and turning its capsule the way a NavMeshAgent turns its object, the same
// friction rule and the same queries. It is the floor the engine's frame is measured against; both
// report how many crates were awake on average over the measured frames, the work Bullet's solver
// did (a knocked row of crates is chaotic: the two yards play the same scene, not the same bits). The same yard in Bullet alone, the capsules
// walking straight (no navigation), says how many crates Bullet itself lets sleep. A settled pile
// (crates on crates, nothing walking) is measured both ways too: all of it should sleep.
#include <DetourAlloc.h>  // dtAllocSetCustom
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "AllocCounter.h"
#include "platform/core/Random.h"
#include "platform/nav/CrowdAvoidance.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletProxies.h"  // ToBt
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

constexpr int AGENTS = 500;
constexpr int CRATES = 2000;
constexpr int QUERIES = 200;
constexpr float YARD = 100.0f;
constexpr float FRAME = 1.0f / 60.0f;
// Frames measured after the warm-up: a set count, so every run measures the same stretch of the
// same seeded yard (how many crates are awake, which drives the solver's cost, is the same each run).
constexpr int FRAMES = 600;
constexpr int CHARACTER_LAYER = 8;
constexpr int CRATE_LAYER = 9;

// Every walker heads for spots of its own random stream, so the engine's yard and the Bullet + Detour
// one send walker i to the same k-th spot however their frames interleave other draws.
struct YardSpots {
  std::vector<Random> streams;
  YardSpots() {
    for (int i = 0; i < AGENTS; ++i) streams.emplace_back(1000 + static_cast<std::uint64_t>(i));
  }
  Vec3 Next(int walker) {
    Random& r = streams[static_cast<std::size_t>(walker)];
    const float h = YARD * 0.5f - 2.0f;
    const float x = r.Range(-h, h);
    return {x, 0.0f, r.Range(-h, h)};
  }
};

// Where walker i starts, drawn in order from one stream.
std::vector<Vec3> WalkerStarts() {
  Random r(1);
  std::vector<Vec3> starts;
  const float h = YARD * 0.5f - 8.0f;
  for (int i = 0; i < AGENTS; ++i) {
    const float x = r.Range(-h, h);
    starts.emplace_back(x, 0.0f, r.Range(-h, h));
  }
  return starts;
}

// The frame's sphere queries, where both yards ask them.
struct YardQueries {
  Random random{2};
  Vec3 Next() {
    const float x = random.Range(-YARD * 0.5f, YARD * 0.5f);
    return {x, 0.5f, random.Range(-YARD * 0.5f, YARD * 0.5f)};
  }
};

// Crates of a yard that are not asleep, summed over the measured frames.
struct AwakeCount {
  double sum = 0.0;
  int frames = 0;
  void Add(int awake) {
    sum += awake;
    ++frames;
  }
  double mean() const { return frames ? sum / frames : 0.0; }
};

void CountedFree(void* p) { ::operator delete(p); }
void* CountedDetourAlloc(std::size_t size, dtAllocHint) { return ::operator new(size); }

// Heads for its next spot of the yard whenever it has arrived.
class Wanderer : public Component {
 public:
  NavMeshAgent* agent = nullptr;
  YardSpots* spots = nullptr;
  int index = 0;
  void Update() override {
    if (agent->pathPending() || (agent->hasPath() && agent->remainingDistance() > 0.5f)) return;
    agent->SetDestination(spots->Next(index));
  }
};

void BuildYard(World& world, YardSpots& spots, std::vector<Rigidbody*>& crates) {
  GameObject& floor = world.CreateObject("floor");
  floor.transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  floor.AddComponent<BoxCollider>()->size = Vec3(YARD, 1.0f, YARD);
  auto* surface = world.CreateObject("yard").AddComponent<NavMeshSurface>();
  surface->size = Vec3(YARD, 8.0f, YARD);
  surface->buildFloor = false;  // the floor collider is the floor

  // Crates in rows along the yard's edges, where the wanderers pass by them.
  for (int i = 0; i < CRATES; ++i) {
    GameObject& g = world.CreateObject("crate");
    g.SetLayer(CRATE_LAYER);
    const float x = -YARD * 0.5f + 1.0f + static_cast<float>(i % 200) * 0.49f;
    const float z = (i / 200 % 2 ? 1.0f : -1.0f) * (YARD * 0.5f - 1.0f - static_cast<float>(i / 400) * 0.6f);
    g.transform().SetPosition(Vec3(x, 0.2f, z));
    g.AddComponent<BoxCollider>()->size = Vec3(0.4f);
    crates.push_back(g.AddComponent<Rigidbody>());
  }
  const std::vector<Vec3> starts = WalkerStarts();
  for (int i = 0; i < AGENTS; ++i) {
    GameObject& g = world.CreateObject("inmate");
    g.SetLayer(CHARACTER_LAYER);
    g.transform().SetPosition(starts[static_cast<std::size_t>(i)]);
    auto* capsule = g.AddComponent<CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    capsule->center = Vec3(0.0f, 0.9f, 0.0f);
    g.AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* agent = g.AddComponent<NavMeshAgent>();
    agent->SetRadius(0.4f);
    auto* wanderer = g.AddComponent<Wanderer>();
    wanderer->agent = agent;
    wanderer->spots = &spots;
    wanderer->index = i;
  }
}

void BM_PrisonYardFrame(benchmark::State& state) {
  dtAllocSetCustom(&CountedDetourAlloc, &CountedFree);
  {
    World world;
    YardSpots spots;
    std::vector<Rigidbody*> crates;
    BuildYard(world, spots, crates);
    PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
    Collider* hits[16];
    const LayerMask mask{(1u << CHARACTER_LAYER) | (1u << CRATE_LAYER)};
    YardQueries queries;
    auto asleep = [&] {
      int n = 0;
      for (Rigidbody* rb : crates) n += rb->IsSleeping() ? 1 : 0;
      return n;
    };
    auto frame = [&] {
      world.Step(FRAME);
      int found = 0;
      for (int q = 0; q < QUERIES; ++q) found += physics.OverlapSphere(queries.Next(), 1.5f, hits, 16, mask);
      benchmark::DoNotOptimize(found);
    };
    // Crates settle and fall asleep, agents spread out, every buffer reaches its working size.
    for (int i = 0; i < 600; ++i) frame();

    const std::uint64_t before = bench::AllocationCount();
    const std::uint64_t blocksBefore = bench::HeapBlockCount();
    std::int64_t frames = 0;
    AwakeCount awake;
    for (auto _ : state) {
      frame();
      awake.Add(CRATES - asleep());
      ++frames;
    }
    const double allocs = static_cast<double>(bench::AllocationCount() - before);
    const double blocks = static_cast<double>(bench::HeapBlockCount() - blocksBefore);
    state.counters["allocs_per_frame"] = frames ? allocs / static_cast<double>(frames) : 0.0;
    state.counters["heap_blocks_per_frame"] = frames ? blocks / static_cast<double>(frames) : 0.0;
    state.counters["crates_asleep"] = asleep();
    state.counters["crates_awake_mean"] = awake.mean();
    state.counters["agents"] = world.GetSystem<NavigationWorld>().agentCount();
  }
  dtAllocSetCustom(nullptr, nullptr);
}
BENCHMARK(BM_PrisonYardFrame)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);

// Where crate i of the yard stands.
Vec3 CrateSpot(int i) {
  const float x = -YARD * 0.5f + 1.0f + static_cast<float>(i % 200) * 0.49f;
  const float z = (i / 200 % 2 ? 1.0f : -1.0f) * (YARD * 0.5f - 1.0f - static_cast<float>(i / 400) * 0.6f);
  return {x, 0.2f, z};
}

// The yard's floor as a Recast mesh in Detour, tile by tile, with the cells, tiles and agent size the
// engine's NavMeshSurface uses by default, and a crowd set up as the engine sets its crowd up.
struct RawNav {
  static constexpr float CELL = 0.2f, CELL_HEIGHT = 0.1f;
  static constexpr int TILE = 48;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;

  RawNav() {
    // Cells start just below the floor (at height 0), as the engine's surface starts them, so the
    // floor lands on a cell top and walkers stand on it rather than a cell above it.
    const float low = -std::ceil(4.0f / CELL_HEIGHT) * CELL_HEIGHT + 0.01f * CELL_HEIGHT;
    const float bmin[3] = {-YARD * 0.5f, low, -YARD * 0.5f}, bmax[3] = {YARD * 0.5f, 4.0f, YARD * 0.5f};
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, CELL, &gw, &gh);
    const int tilesWide = (gw + TILE - 1) / TILE, tilesHigh = (gh + TILE - 1) / TILE;
    dtNavMeshParams np{};
    dtVcopy(np.orig, bmin);
    np.tileWidth = np.tileHeight = TILE * CELL;
    const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(tilesWide * tilesHigh))));
    np.maxTiles = 1 << tileBits;
    np.maxPolys = 1 << (22 - tileBits);
    mesh = dtAllocNavMesh();
    mesh->init(&np);
    // The floor's top face: the floor collider is a box whose top is at height 0.
    const float verts[] = {-YARD * 0.5f, 0, -YARD * 0.5f, YARD * 0.5f, 0, -YARD * 0.5f,
                           YARD * 0.5f,  0, YARD * 0.5f,  -YARD * 0.5f, 0, YARD * 0.5f};
    const int tris[] = {0, 2, 1, 0, 3, 2};
    for (int ty = 0; ty < tilesHigh; ++ty)
      for (int tx = 0; tx < tilesWide; ++tx) BuildTile(tx, ty, bmin, bmax, verts, tris);
    query = dtAllocNavMeshQuery();
    query->init(mesh, 2048);
    filter.setIncludeFlags(1);
    crowd = dtAllocCrowd();
    crowd->init(1024, 1.0f, mesh);
    crowd->getEditableFilter(0)->setIncludeFlags(1);
    SetCrowdAvoidanceQualities(*crowd);  // the engine's own avoidance settings
  }
  ~RawNav() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }

  void BuildTile(int tx, int ty, const float* bmin, const float* bmax, const float* verts, const int* tris) {
    rcConfig cfg{};
    cfg.cs = CELL;
    cfg.ch = CELL_HEIGHT;
    cfg.walkableSlopeAngle = 45.0f;
    cfg.walkableHeight = static_cast<int>(std::ceil(1.8f / CELL_HEIGHT));
    cfg.walkableClimb = static_cast<int>(std::floor(0.3f / CELL_HEIGHT));
    cfg.walkableRadius = static_cast<int>(std::ceil(0.5f / CELL));
    cfg.maxEdgeLen = static_cast<int>(12.0f / CELL);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = TILE;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.height = TILE + cfg.borderSize * 2;
    cfg.detailSampleDist = CELL * 6.0f;
    cfg.detailSampleMaxError = CELL_HEIGHT;
    const float margin = static_cast<float>(cfg.borderSize) * CELL;
    cfg.bmin[0] = bmin[0] + static_cast<float>(tx * TILE) * CELL - margin;
    cfg.bmin[1] = bmin[1];
    cfg.bmin[2] = bmin[2] + static_cast<float>(ty * TILE) * CELL - margin;
    cfg.bmax[0] = bmin[0] + static_cast<float>((tx + 1) * TILE) * CELL + margin;
    cfg.bmax[1] = bmax[1];
    cfg.bmax[2] = bmin[2] + static_cast<float>((ty + 1) * TILE) * CELL + margin;
    rcContext ctx(false);
    rcHeightfield* hf = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* cset = rcAllocContourSet();
    rcPolyMesh* pm = rcAllocPolyMesh();
    rcPolyMeshDetail* dm = rcAllocPolyMeshDetail();
    unsigned char areas[2] = {0, 0};
    rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, 4, tris, 2, areas);
    rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *hf, cfg.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm);
    rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm);
    for (int i = 0; i < pm->npolys; ++i) pm->flags[i] = 1;
    dtNavMeshCreateParams p{};
    p.verts = pm->verts;
    p.vertCount = pm->nverts;
    p.polys = pm->polys;
    p.polyAreas = pm->areas;
    p.polyFlags = pm->flags;
    p.polyCount = pm->npolys;
    p.nvp = pm->nvp;
    p.detailMeshes = dm->meshes;
    p.detailVerts = dm->verts;
    p.detailVertsCount = dm->nverts;
    p.detailTris = dm->tris;
    p.detailTriCount = dm->ntris;
    p.walkableHeight = 1.8f;
    p.walkableRadius = 0.5f;
    p.walkableClimb = 0.3f;
    p.tileX = tx;
    p.tileY = ty;
    dtVcopy(p.bmin, pm->bmin);
    dtVcopy(p.bmax, pm->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (pm->npolys > 0 && dtCreateNavMeshData(&p, &data, &size) &&
        dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr)))
      dtFree(data);
    rcFreePolyMeshDetail(dm);
    rcFreePolyMesh(pm);
    rcFreeContourSet(cset);
    rcFreeCompactHeightfield(chf);
    rcFreeHeightField(hf);
  }

  // An agent of the bench's yard, with the settings the engine gives a NavMeshAgent of radius 0.4
  // (the component's defaults otherwise).
  int AddAgent(const Vec3& at) {
    const NavMeshAgent defaults;
    dtCrowdAgentParams p;
    SetCrowdAgentParams(p, 0.4f, defaults.height(), defaults.acceleration(), defaults.speed(), defaults.avoidanceQuality());
    const float pos[3] = {at.x, 0.0f, at.z};
    float onMesh[3];
    dtPolyRef ref = 0;
    const float ext[3] = {1.0f, 4.0f, 1.0f};
    query->findNearestPoly(pos, ext, &filter, &ref, onMesh);
    return crowd->addAgent(onMesh, &p);
  }
  void Send(int agent, float x, float z) {
    const float pos[3] = {x, 0.0f, z}, ext[3] = {1.0f, 4.0f, 1.0f};
    float target[3];
    dtPolyRef ref = 0;
    if (dtStatusSucceed(query->findNearestPoly(pos, ext, &filter, &ref, target)) && ref)
      crowd->requestMoveTarget(agent, ref, target);
  }
  // What the engine's RemainingDistance says: along the next corners, then straight on.
  float Remaining(int agent) const { return CornerPathDistance(*crowd->getAgent(agent)); }
};

// The yard in Bullet alone, or with a Detour crowd walking the capsules.
struct RawYard {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape floorShape{btVector3(YARD * 0.5f, 0.5f, YARD * 0.5f)};
  btBoxShape crateShape{btVector3(0.2f, 0.2f, 0.2f)};
  btCapsuleShape capsuleShape{0.4f, 1.0f};
  btSphereShape probeShape{1.5f};
  btCollisionObject probe;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<btRigidBody*> crates, walkers;
  std::vector<btVector3> targets;
  std::unique_ptr<RawNav> nav;  // with a crowd: agent i walks capsule i
  std::vector<int> agents;
  YardSpots spots;
  YardQueries queries;
  Random random{1};  // the straight walkers' spots
  double accumulator = 0.0;

  btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    info.m_friction = 0.6f;
    info.m_angularDamping = mass > 0.0f ? 1.0f - std::exp(-0.05f) : 0.0f;  // a Rigidbody's default angular drag
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }
  RawYard(int crateCount, int walkerCount, bool pile, bool crowd = false) {
    if (crowd) nav = std::make_unique<RawNav>();
    world.setGravity(btVector3(0, -9.81f, 0));
    // Touching bodies take the mean of their frictions and bouncinesses, as the engine's do (Bullet's
    // own rule multiplies them).
    gCalculateCombinedFrictionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
      return (a->getFriction() + b->getFriction()) * 0.5f;
    };
    gCalculateCombinedRestitutionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
      return (a->getRestitution() + b->getRestitution()) * 0.5f;
    };
    Add(&floorShape, 0.0f, btVector3(0, -0.5f, 0));
    for (int i = 0; i < crateCount; ++i) {
      const Vec3 at = pile ? Vec3(static_cast<float>(i % 20) * 0.41f, 0.2f + static_cast<float>(i / 400) * 0.41f,
                                  static_cast<float>(i / 20 % 20) * 0.41f)
                           : CrateSpot(i);
      crates.push_back(Add(&crateShape, 1.0f, ToBt(at)));
    }
    const std::vector<Vec3> starts = WalkerStarts();
    for (int i = 0; i < walkerCount; ++i) {
      const Vec3 at = starts[static_cast<std::size_t>(i)];
      btRigidBody* w = Add(&capsuleShape, 0.0f, btVector3(at.x, 0.9f, at.z));
      w->setCollisionFlags(w->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      w->setActivationState(DISABLE_DEACTIVATION);
      walkers.push_back(w);
      targets.push_back(w->getWorldTransform().getOrigin());
      if (nav) agents.push_back(nav->AddAgent(at));
    }
    probe.setCollisionShape(&probeShape);
  }
  // In the order of the engine's frame: physics at 50 steps a second, then the crowd (capsules set
  // where their agents stand and turned toward where they walk as a NavMeshAgent turns its object),
  // then agents that arrived head for their next spot as the bench's Wanderer does in its Update.
  void Walk() {
    const NavMeshAgent defaults;
    nav->crowd->update(FRAME, nullptr);
    for (std::size_t i = 0; i < agents.size(); ++i) {
      const dtCrowdAgent* ag = nav->crowd->getAgent(agents[i]);
      btTransform t = walkers[i]->getWorldTransform();
      const Vec3 flat(ag->vel[0], 0.0f, ag->vel[2]);
      if (glm::dot(flat, flat) > 0.01f)
        t.setRotation(ToBt(math::RotateTowards(FromBt(t.getRotation()), math::LookRotation(flat), defaults.angularSpeed * FRAME)));
      t.setOrigin(btVector3(ag->npos[0], ag->npos[1], ag->npos[2]) + t.getBasis() * btVector3(0.0f, 0.9f, 0.0f));
      walkers[i]->setWorldTransform(t);
    }
    for (std::size_t i = 0; i < agents.size(); ++i) {
      const dtCrowdAgent* ag = nav->crowd->getAgent(agents[i]);
      const unsigned char state = ag->targetState;
      const bool pending = state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
      if (pending || (state == DT_CROWDAGENT_TARGET_VALID && nav->Remaining(agents[i]) > 0.5f)) continue;
      const Vec3 spot = spots.Next(static_cast<int>(i));
      nav->Send(agents[i], spot.x, spot.z);
    }
  }
  void Frame() {
    accumulator += FRAME;
    while (accumulator + 1e-6 >= 0.02) {
      accumulator -= 0.02;
      for (std::size_t i = 0; nav == nullptr && i < walkers.size(); ++i) {
        btTransform t = walkers[i]->getWorldTransform();
        btVector3 to = targets[i] - t.getOrigin();
        if (to.length() < 0.5f) {
          const float h = YARD * 0.5f - 2.0f;
          targets[i] = btVector3(random.Range(-h, h), 0.9f, random.Range(-h, h));
          continue;
        }
        t.setOrigin(t.getOrigin() + to.normalized() * (3.5f * 0.02f));
        walkers[i]->setWorldTransform(t);
      }
      world.stepSimulation(0.02f, 0, 0.02f);
    }
    if (nav) Walk();
    struct Count : btCollisionWorld::ContactResultCallback {
      int hits = 0;
      btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                               int, int) override {
        ++hits;
        return 0;
      }
    } count;
    for (int q = 0; q < QUERIES; ++q) {
      btTransform t;
      t.setIdentity();
      t.setOrigin(ToBt(queries.Next()));
      probe.setWorldTransform(t);
      world.contactTest(&probe, count);
    }
    benchmark::DoNotOptimize(count.hits);
  }
  AwakeCount awake;
  void MeasuredFrame() {
    Frame();
    awake.Add(static_cast<int>(crates.size()) - Asleep());
  }
  int Asleep() const {
    int n = 0;
    for (const btRigidBody* c : crates) n += c->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
    return n;
  }
};

void BM_RawBulletYardFrame(benchmark::State& state) {
  RawYard yard(CRATES, AGENTS, false);
  for (int i = 0; i < 600; ++i) yard.Frame();
  for (auto _ : state) yard.MeasuredFrame();
  state.counters["crates_asleep"] = yard.Asleep();
  state.counters["crates_awake_mean"] = yard.awake.mean();
}
BENCHMARK(BM_RawBulletYardFrame)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);

void BM_RawBulletDetourYardFrame(benchmark::State& state) {
  RawYard yard(CRATES, AGENTS, false, true);
  for (int i = 0; i < 600; ++i) yard.Frame();
  for (auto _ : state) yard.MeasuredFrame();
  state.counters["crates_asleep"] = yard.Asleep();
  state.counters["crates_awake_mean"] = yard.awake.mean();
  int walking = 0;
  for (int a : yard.agents) walking += a >= 0 && yard.nav->crowd->getAgent(a)->active ? 1 : 0;
  state.counters["agents"] = walking;
}
BENCHMARK(BM_RawBulletDetourYardFrame)->Unit(benchmark::kMillisecond)->Iterations(FRAMES);

// A pile of crates five high and nothing else: ten seconds in, how many sleep.
void BM_SettledPile(benchmark::State& state) {
  constexpr int PILE = 2000;
  World world;
  GameObject& floor = world.CreateObject("floor");
  floor.transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
  floor.AddComponent<BoxCollider>()->size = Vec3(YARD, 1.0f, YARD);
  std::vector<Rigidbody*> crates;
  for (int i = 0; i < PILE; ++i) {
    GameObject& g = world.CreateObject("crate");
    g.transform().SetPosition(Vec3(static_cast<float>(i % 20) * 0.41f, 0.2f + static_cast<float>(i / 400) * 0.41f,
                                   static_cast<float>(i / 20 % 20) * 0.41f));
    g.AddComponent<BoxCollider>()->size = Vec3(0.4f);
    crates.push_back(g.AddComponent<Rigidbody>());
  }
  RawYard raw(PILE, 0, true);
  for (int i = 0; i < 600; ++i) {
    world.Step(FRAME);
    raw.Frame();
  }
  for (auto _ : state) world.Step(FRAME);
  int asleep = 0;
  for (Rigidbody* rb : crates) asleep += rb->IsSleeping() ? 1 : 0;
  state.counters["engine_asleep"] = asleep;
  state.counters["raw_bullet_asleep"] = raw.Asleep();
}
BENCHMARK(BM_SettledPile)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
