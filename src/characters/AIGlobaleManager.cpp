/*
 * Keeps walkers and walk points in lists that hold each entry once. Walkers belong to the manager
 * instance, while the walk points are static, so points can join and leave, and DrawWalkPoint can
 * pick one, without a manager. Adding and removing file a point under the same layer rule.
 */
#include "characters/AIGlobaleManager.h"

#include <algorithm>

#include "characters/AIEntitie.h"
#include "characters/AIWalkebelPoint.h"
#include "platform/core/Statics.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

std::vector<std::vector<Ref<AIWalkebelPoint>>> AIGlobaleManager::aIWalkebelPoints;
CB_ON_WORLD_RESET([] {
  AIGlobaleManager::aIWalkebelPoints.clear();
});

CB_DEFINE_COMPONENT(AIGlobaleManager)

void AIGlobaleManager::Reflect(TypeBuilder<AIGlobaleManager>& t) {}

void AIGlobaleManager::Awake() { ClaimInstance(); }

void AIGlobaleManager::OnDestroy() {
  ReleaseInstance();
}

void AIGlobaleManager::AddAIEntitie(AIEntitie* walker) {
  if (!walker) return;
  const Ref<AIEntitie> r(walker);
  if (std::find(aIEntities.begin(), aIEntities.end(), r) == aIEntities.end()) aIEntities.push_back(r);
}

void AIGlobaleManager::RemoveAIEntitie(AIEntitie* walker) { std::erase(aIEntities, Ref<AIEntitie>(walker)); }

void AIGlobaleManager::AddWalkPoint(AIWalkebelPoint* point) {
  if (!point) return;
  // A negative layer is a level fault; it joins layer 0, where a walker of that layer would draw.
  const std::size_t layer = static_cast<std::size_t>(std::max(point->walkLayer, 0));
  // Lower layers come into being too: layer 3 in an empty table makes lists 0 to 3, the first
  // three empty.
  if (layer >= aIWalkebelPoints.size()) aIWalkebelPoints.resize(layer + 1);
  std::vector<Ref<AIWalkebelPoint>>& list = aIWalkebelPoints[layer];
  const Ref<AIWalkebelPoint> r(point);
  if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
}

void AIGlobaleManager::RemoveWalkPoint(AIWalkebelPoint* point) {
  if (!point) return;
  // The list is found from the current walkLayer, so that value must not change while the point is
  // listed.
  const std::size_t layer = static_cast<std::size_t>(std::max(point->walkLayer, 0));
  if (layer < aIWalkebelPoints.size()) std::erase(aIWalkebelPoints[layer], Ref<AIWalkebelPoint>(point));
}

AIWalkebelPoint* AIGlobaleManager::GetRandomWalkPoint(int walkLayer) { return DrawWalkPoint(world().random(), walkLayer); }

AIWalkebelPoint* AIGlobaleManager::DrawWalkPoint(Random& random, int walkLayer) {
  if (aIWalkebelPoints.empty()) return nullptr;
  // With three lists, layers -1 and 5 both read list 0; an existing but empty layer gives null
  // instead.
  const std::size_t layer =
      walkLayer >= 0 && static_cast<std::size_t>(walkLayer) < aIWalkebelPoints.size() ? static_cast<std::size_t>(walkLayer) : 0;
  const std::vector<Ref<AIWalkebelPoint>>& list = aIWalkebelPoints[layer];
  if (list.empty()) return nullptr;
  return list[static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())))].Get();
}

}  // namespace cb
