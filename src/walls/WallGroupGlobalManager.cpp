/*
 * Keeps one static list of wall groups, which a WallGroupGlobal joins in its Awake and leaves in
 * its OnDestroy, and answers distance questions by scanning it. The wall question takes two steps:
 * the list yields a group, then that group picks among its own walls. A world reset empties the
 * list.
 */
#include "walls/WallGroupGlobalManager.h"

#include <algorithm>

#include "platform/core/Statics.h"
#include "platform/scene/TypeInfo.h"
#include "walls/WallGroupGlobal.h"
#include "walls/WallGroupTrie.h"

namespace cb {

std::vector<Ref<WallGroupGlobal>> WallGroupGlobalManager::wallGroupGlobals;
CB_ON_WORLD_RESET([] { WallGroupGlobalManager::wallGroupGlobals.clear(); });

CB_DEFINE_COMPONENT(WallGroupGlobalManager)

void WallGroupGlobalManager::Reflect(TypeBuilder<WallGroupGlobalManager>&) {}

void WallGroupGlobalManager::AddWallGroup(WallGroupGlobal& group) {
  const Ref<WallGroupGlobal> r(&group);
  if (std::find(wallGroupGlobals.begin(), wallGroupGlobals.end(), r) == wallGroupGlobals.end())
    wallGroupGlobals.push_back(r);
}

void WallGroupGlobalManager::RemoveWallGroup(WallGroupGlobal& group) {
  const auto at = std::find(wallGroupGlobals.begin(), wallGroupGlobals.end(), Ref<WallGroupGlobal>(&group));
  if (at != wallGroupGlobals.end()) wallGroupGlobals.erase(at);
}

WallGroupGlobal* WallGroupGlobalManager::getClosedWallGroupGlobal(const Transform* from) {
  if (!from) return nullptr;
  const WallGroupGlobalTrie nearer(from);
  WallGroupGlobal* best = nullptr;
  for (const Ref<WallGroupGlobal>& r : wallGroupGlobals) {
    WallGroupGlobal* group = r.Get();
    if (!group) continue;
    // The ordering is strict, so of two groups equally far away the one registered first stays.
    if (!best || nearer(*group, *best)) best = group;
  }
  return best;
}

WallHandler* WallGroupGlobalManager::getClosedWallGroup(const Transform* from) {
  const WallGroupGlobal* group = getClosedWallGroupGlobal(from);
  // A null `from` also ends here, because it yields no group.
  return group ? group->getCloseWall(from) : nullptr;
}

}  // namespace cb
