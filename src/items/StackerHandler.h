// StackerHandler: the neat pile of pick-ups a producing station builds on the floor. Pick-ups sit in a
// grid of columns and layers under the stack's node; a claimed one takes itself out and the rest close
// up. OnStackChanged tells the station after every addition and removal.
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace cb {

class ItemPref;

class StackerHandler : public Component {
  CB_COMPONENT(StackerHandler, Component)
 public:
  Event<> OnStackChanged;  // after every addition or removal; the new count is already applied
  float x_offset = 1.0f;   // column spacing
  float y_offset = 1.0f;   // spacing within a column
  int MaxHeight = 5;       // pick-ups per column
  float z_offset = 2.0f;   // layer spacing
  int MaxColumns = 8;      // columns per layer
  std::vector<Ref<ItemPref>> itemPrefs;  // oldest first

  void AddItemPref(ItemPref& itemPref);
  void RemoveItemPref(ItemPref* itemPref);
  void UpdateGrid();
};

}  // namespace cb
