// Orderings by straight-line distance from a scene node: walls (WallGroupTrie) and wall groups
// (WallGroupGlobalTrie). The nearer comes first; equal distances compare equal.
#pragma once

#include <glm/geometric.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace cb {

class WallHandler;
class WallGroupGlobal;

template <class T>
struct DistanceOrder {
  const Transform* from = nullptr;
  explicit DistanceOrder(const Transform* origin) : from(origin) {}
  float Distance(const T& c) const { return glm::distance(c.transform().position(), from->position()); }
  bool operator()(const T& a, const T& b) const { return Distance(a) < Distance(b); }
};

struct WallGroupTrie : DistanceOrder<WallHandler> {
  using DistanceOrder::DistanceOrder;
};
struct WallGroupGlobalTrie : DistanceOrder<WallGroupGlobal> {
  using DistanceOrder::DistanceOrder;
};

}  // namespace cb
