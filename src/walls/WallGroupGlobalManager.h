// WallGroupGlobalManager: the registry of every wall group of the run, shared by all levels, and the
// nearest-group and nearest-wall questions hired diggers ask. The component itself carries nothing.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace cb {

class Transform;
class WallGroupGlobal;
class WallHandler;

class WallGroupGlobalManager : public Component {
  CB_COMPONENT(WallGroupGlobalManager, Component)
 public:
  static std::vector<Ref<WallGroupGlobal>> wallGroupGlobals;  // groups in registration order

  static void AddWallGroup(WallGroupGlobal& group);     // once
  static void RemoveWallGroup(WallGroupGlobal& group);  // if there
  // The registered group whose own position is nearest to `from`, or null.
  static WallGroupGlobal* getClosedWallGroupGlobal(const Transform* from);
  // The nearest standing wall of that one group, or null. Farther groups are not asked, even when
  // the nearest has no wall left standing.
  static WallHandler* getClosedWallGroup(const Transform* from);
};

}  // namespace cb
