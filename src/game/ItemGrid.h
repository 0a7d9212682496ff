// ItemGrid: ties one carried item to the model that shows it in its owner's carried stack.
#pragma once

#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace cb {

struct ItemGrid {
  Ref<Transform> gfx;  // the stack model under the inventory's pivot
  int index = 0;       // the item's place in the carried list when the model was made
  int layer = 0;       // copy of the item's Layer
};

}  // namespace cb
