/*
 * Keeps a list of pick-ups and places each one by its index in that list. Adding and removing both
 * end in UpdateGrid, which drops dead handles and lays out the whole pile again, and then raise
 * OnStackChanged, so listeners see the finished layout.
 */
#include "items/StackerHandler.h"

#include <algorithm>

#include "items/ItemPref.h"
#include "items/StackLayout.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(StackerHandler)

void StackerHandler::Reflect(TypeBuilder<StackerHandler>& t) {
  t.Field("x_offset", &StackerHandler::x_offset)
      .Field("y_offset", &StackerHandler::y_offset)
      .Field("MaxHeight", &StackerHandler::MaxHeight)
      .Field("z_offset", &StackerHandler::z_offset)
      .Field("MaxColumns", &StackerHandler::MaxColumns)
      .Field("itemPrefs", &StackerHandler::itemPrefs)
      .Method("UpdateGrid", &StackerHandler::UpdateGrid);
}

void StackerHandler::AddItemPref(ItemPref& itemPref) {
  itemPrefs.emplace_back(&itemPref);
  itemPref.SetKinematic();
  // The pick-up takes itself out when claimed; the stack is held by handle in case it goes first.
  Ref<StackerHandler> self(this);
  Ref<ItemPref> pref(&itemPref);
  itemPref.OnPickedUpEvent.Add([self, pref] {
    if (StackerHandler* s = self.Get()) s->RemoveItemPref(pref.Get());
  });
  UpdateGrid();
  OnStackChanged.Invoke();
}

// A null pick-up, as from an emptied handle, removes nothing by itself, but the layout and the
// event still run.
void StackerHandler::RemoveItemPref(ItemPref* itemPref) {
  if (itemPref) {
    auto it = std::find(itemPrefs.begin(), itemPrefs.end(), Ref<ItemPref>(itemPref));
    if (it != itemPrefs.end()) itemPrefs.erase(it);
  }
  UpdateGrid();
  OnStackChanged.Invoke();
}

void StackerHandler::UpdateGrid() {
  // Pick-ups destroyed by other code leave the list here.
  std::erase_if(itemPrefs, [](const Ref<ItemPref>& r) { return !r; });
  // With the default sizes, index 42 falls in column 0 (42 / 5 % 8), height 2 (42 % 5) and layer 1
  // (42 / 40).
  const StackLayout layout{Vec3(x_offset, y_offset, z_offset), MaxHeight, MaxColumns, /*wrapColumns=*/true};
  for (std::size_t i = 0; i < itemPrefs.size(); ++i) {
    Transform& t = itemPrefs[i]->transform();
    // The parent is set first because the slot position is local to it.
    if (t.parent() != &transform()) t.SetParent(&transform(), true);
    t.SetLocalPositionAndRotation(layout.SlotPosition(static_cast<int>(i)), math::Identity());
  }
}

}  // namespace cb
