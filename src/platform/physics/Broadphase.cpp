#include "platform/physics/Broadphase.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assert.h"
#include "platform/physics/BulletProxies.h"  // the proxy flags

namespace cb {

// ---------------------------------------------------------------------------------------------
// StillBoxes

namespace {
constexpr float COLUMN_LIMIT = 1048576.0f;  // columns farther out than this are the last one

std::int32_t ColumnAt(float v) {
  const float c = std::floor(v / StillBoxes::CELL);
  if (std::isnan(c)) return 0;  // such a box is kept in the wide list; its column counts for nothing
  return static_cast<std::int32_t>(std::clamp(c, -COLUMN_LIMIT, COLUMN_LIMIT));
}

bool Finite(const btDbvtVolume& box) {
  const btVector3& a = box.Mins();
  const btVector3& b = box.Maxs();
  return std::isfinite(a.x()) && std::isfinite(a.z()) && std::isfinite(b.x()) && std::isfinite(b.z()) &&
         std::isfinite(a.y()) && std::isfinite(b.y());
}
}  // namespace

StillBoxes::Span StillBoxes::SpanOf(const btDbvtVolume& box) {
  return {ColumnAt(box.Mins().x()), ColumnAt(box.Mins().z()), ColumnAt(box.Maxs().x()), ColumnAt(box.Maxs().z())};
}

std::int64_t StillBoxes::CellsAcross(const btDbvtVolume& box) {
  if (!Finite(box)) return -1;
  const Span s = SpanOf(box);
  return (static_cast<std::int64_t>(s.x1) - s.x0 + 1) * (static_cast<std::int64_t>(s.z1) - s.z0 + 1);
}

std::vector<StillBoxes::Entry>* StillBoxes::Column(std::int32_t x, std::int32_t z) {
  auto [it, made] = columnOf_.try_emplace(Key(x, z), static_cast<std::uint32_t>(columns_.size()));
  if (made) columns_.emplace_back();
  return &columns_[it->second];
}

const std::vector<StillBoxes::Entry>* StillBoxes::Column(std::int32_t x, std::int32_t z) const {
  const auto it = columnOf_.find(Key(x, z));
  return it == columnOf_.end() ? nullptr : &columns_[it->second];
}

void StillBoxes::Add(const btDbvtProxy& proxy, const btDbvtVolume& box, bool body) {
  const std::int64_t cells = CellsAcross(box);
  const Span s = SpanOf(box);
  const Entry e{box, &proxy, s.x0, s.z0, body};
  if (cells < 0 || cells > MAX_CELLS) {
    wide_.push_back(e);
  } else {
    for (std::int32_t x = s.x0; x <= s.x1; ++x)
      for (std::int32_t z = s.z0; z <= s.z1; ++z) Column(x, z)->push_back(e);
  }
  bodies_ += body ? 1 : 0;
  ++size_;
}

void StillBoxes::MakeRoom(const btDbvtVolume& box) {
  const auto ready = [](std::vector<Entry>& list) {
    if (list.capacity() < list.size() + ROOM) list.reserve(std::max(list.capacity() * 2, list.size() + ROOM));
  };
  const std::int64_t cells = CellsAcross(box);
  if (cells < 0 || cells > MAX_CELLS) {
    ready(wide_);
    return;
  }
  const Span s = SpanOf(box);
  for (std::int32_t x = s.x0; x <= s.x1; ++x)
    for (std::int32_t z = s.z0; z <= s.z1; ++z) ready(*Column(x, z));
}

bool StillBoxes::Take(std::vector<Entry>& list, const btDbvtProxy& proxy, bool& body) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].proxy != &proxy) continue;
    body = list[i].body;
    list[i] = list.back();  // the order inside a column counts for nothing
    list.pop_back();
    return true;
  }
  return false;
}

void StillBoxes::Remove(const btDbvtProxy& proxy) {
  const btDbvtVolume& box = proxy.leaf->volume;
  const std::int64_t cells = CellsAcross(box);
  bool body = false;
  bool found = false;
  if (cells < 0 || cells > MAX_CELLS) {
    found = Take(wide_, proxy, body);
  } else {
    const Span s = SpanOf(box);
    for (std::int32_t x = s.x0; x <= s.x1; ++x)
      for (std::int32_t z = s.z0; z <= s.z1; ++z) found = Take(*Column(x, z), proxy, body) || found;
  }
  CB_ASSERT(found, "a proxy left Bullet's still tree that its boxes did not hold");
  bodies_ -= body ? 1 : 0;
  --size_;
}

int StillBoxes::Count(const btDbvtVolume& box) const {
  int n = 0;
  for (const Entry& e : wide_) n += Intersect(e.box, box) ? 1 : 0;
  const Span s = SpanOf(box);
  for (std::int32_t x = s.x0; x <= s.x1; ++x)
    for (std::int32_t z = s.z0; z <= s.z1; ++z) {
      const std::vector<Entry>* list = Column(x, z);
      if (!list) continue;
      // A box across several of these columns is counted in the first of them it shares with `box`.
      for (const Entry& e : *list)
        if (std::max(e.firstX, s.x0) == x && std::max(e.firstZ, s.z0) == z && Intersect(e.box, box)) ++n;
    }
  return n;
}

// ---------------------------------------------------------------------------------------------
// Broadphase

Broadphase::Broadphase() { settling_.reserve(1024); }

bool Broadphase::IsBody(const btBroadphaseProxy& proxy) {
  const auto* co = static_cast<const btCollisionObject*>(proxy.m_clientObject);
  return co && (co->getUserIndex() & PROXY_BODY);
}

bool Broadphase::MayLeaveOutStill(const void* clientObject, const btDbvtVolume& box) const {
  if (searchEverything_ || still_.bodies() > 0) return false;
  const auto* co = static_cast<const btCollisionObject*>(clientObject);
  if (!co || (co->getUserIndex() & PROXY_BODY)) return false;
  // A box across many columns (or not finite) costs the grid more than the walk: Bullet walks.
  const std::int64_t cells = StillBoxes::CellsAcross(box);
  return cells >= 0 && cells <= StillBoxes::MAX_CELLS;
}

void Broadphase::CountLeftOut(const btDbvtVolume& box) {
  const int met = still_.Count(box);
  m_newpairs += met;  // what the search would have met, each a candidate the filter turns down
  still_.MakeRoom(box);
  ++skipped_;
  if (checkSkipped_) CheckSkipped(box, met);
}

// Walks the still tree as the search left out would have, and checks it met what was counted.
void Broadphase::CheckSkipped(const btDbvtVolume& box, int counted) {
  struct Met : btDbvt::ICollide {
    int leaves = 0;
    int bodies = 0;
    void Process(const btDbvtNode* leaf) override {
      ++leaves;
      bodies += IsBody(*static_cast<const btBroadphaseProxy*>(leaf->data)) ? 1 : 0;
    }
  } met;
  m_sets[FIXED_SET].collideTV(m_sets[FIXED_SET].m_root, box, met);
  CB_ASSERT(met.leaves == counted && met.bodies == 0, "a search left out would have met other still things");
  ++checked_;
}

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                           void* userPtr, int group, int mask, btDispatcher* dispatcher) {
  const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
  if (!MayLeaveOutStill(userPtr, box))
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
  // Bullet searches the still tree from its root: without one, the search there finds nothing.
  btDbvtNode* stillRoot = m_sets[FIXED_SET].m_root;
  m_sets[FIXED_SET].m_root = nullptr;
  btBroadphaseProxy* made = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
  m_sets[FIXED_SET].m_root = stillRoot;
  CountLeftOut(box);
  return made;
}

void Broadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto* p = static_cast<btDbvtProxy*>(proxy);
  if (p->stage == STAGECOUNT) still_.Remove(*p);
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void Broadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
  auto* p = static_cast<btDbvtProxy*>(proxy);
  if (p->stage == STAGECOUNT) {
    // Leaving the still tree: Bullet takes its leaf out of that tree, which needs the tree's root.
    still_.Remove(*p);
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    return;
  }
  const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
  if (!MayLeaveOutStill(p->m_clientObject, box) || !Finite(p->leaf->volume)) {
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    return;
  }
  // Bullet searches only when the new box leaves the leaf's (then grown) volume; it counts each such
  // update, which tells whether this one searched.
  const unsigned updatesBefore = m_updates_done;
  btDbvtNode* stillRoot = m_sets[FIXED_SET].m_root;
  m_sets[FIXED_SET].m_root = nullptr;
  btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
  m_sets[FIXED_SET].m_root = stillRoot;
  if (m_updates_done != updatesBefore) CountLeftOut(p->leaf->volume);
}

void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  // Bullet's pass moves into the still tree every proxy of the stage it comes to: none of them has
  // moved for two steps.
  settling_.clear();
  for (btDbvtProxy* p = m_stageRoots[(m_stageCurrent + 1) % STAGECOUNT]; p; p = p->links[1]) settling_.push_back(p);
  btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  for (btDbvtProxy* p : settling_) {
    CB_ASSERT(p->stage == STAGECOUNT, "Bullet left a proxy of a settled stage among the moving things");
    still_.Add(*p, p->leaf->volume, IsBody(*p));
  }
}

}  // namespace cb
