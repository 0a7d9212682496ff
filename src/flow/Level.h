// Level: the component on a level scene's root. When its scene arrives it switches on one of the
// sub-levels below it and takes that sub-level's coin goal.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace cb {

class SubLevel;
struct LevelInfo;

class Level : public Component {
  CB_COMPONENT(Level, Component)
 public:
  int coinsCount = 0;                        // taken from the active sub-level
  std::vector<Ref<SubLevel>> containedSubLevels;  // every sub-level below the root, in hierarchy order
  Ref<SubLevel> currentSubLevel;

  // Switches every sub-level off and `indexSubLevel` on. An index with no sub-level (a level scene
  // holding fewer than the manager's sub-level count) leaves them all off and the goal at 0.
  void LoadLevel(const LevelInfo* info, int indexSubLevel, bool preview);
};

}  // namespace cb
