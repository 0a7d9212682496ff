// SubLevel: one variant inside a level scene. The level switches exactly one of them on and takes its
// coin goal.
#pragma once

#include "platform/scene/Component.h"

namespace cb {

class SubLevel : public Component {
  CB_COMPONENT(SubLevel, Component)
 public:
  int coinsCount = 0;  // coins needed to finish the level while this sub-level is played
};

}  // namespace cb
