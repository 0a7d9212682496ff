// Inventory: the ordered carried items of a character with their visible stack behind a pivot. Items
// are grouped by kind for counting, saved as one "kind_count_kind_count" string, rebuilt from it on
// the first frame, and (for the player) listed in the loot list. Adding and removing only mark the
// inventory dirty; regrouping, layout, the loot list and OnDirtyThrow run once in the next frame. The
// saved form is written at the end of the frame of the change (LateUpdate), so it changes in the same
// frame as the saved price of a station the items were paid into: no frame boundary counts them twice.
#pragma once

#include <string>
#include <vector>

#include "game/ItemGrid.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace cb {

class Items;

// The carried items of one kind, in carrying order.
struct ItemsGroup {
  int id = 0;
  std::vector<Ref<Items>> items;
};
// The grouping by kind: kinds in the order of their first carried item.
using ItemsFilter = std::vector<ItemsGroup>;

class Inventory : public Component {
  CB_COMPONENT(Inventory, Component)
 public:
  static constexpr const char* INVENTORY_SAVEKEY = "Inventory_";

  Event<> OnLoaded;        // end of a load from the store
  Event<> OnDirtyThrow;    // end of every dirty processing
  int ID = 0;              // 0: never saved
  bool Save = false;
  bool IsPlayer = false;   // drives the loot list
  Ref<Transform> Pivot;    // parent of the stack models
  float x_offset = 0.2f;   // column spacing
  float y_offset = 0.2f;   // spacing within a column
  float z_offset = 0.3f;   // layer spacing
  int MaxHeight = 6;       // items per column
  int MaxColumns = 6;      // columns per layer
  std::vector<Ref<Items>> inventoryItems;     // oldest first
  std::vector<ItemGrid> inventoryItemsGrids;  // parallel to a prefix of inventoryItems
  bool OnDirty = false;

  const ItemsFilter& ItemsfilterById() const { return itemsfilterById; }

  Items* AddNewItem(const Items& itemTemplate);
  Items* AddItem(Items& item);  // null when that very object is already carried
  void RemoveItem(Items& item);
  void PopItem();               // empties the inventory
  // Removes the newest carried item of kind `id`; false when none is carried.
  bool PopItem(int id);
  // Carried count of kind `id`, or -1 when none. `force` regroups first to count this frame's changes.
  int GetItemCountById(int id, bool force);
  static ItemsFilter FilterItems(const std::vector<Ref<Items>>& list);

  void LoadData();
  void SaveData();
  void UpdateGrids();

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  static void FilterInto(const std::vector<Ref<Items>>& list, ItemsFilter& out);
  void GridsCheckCount();
  void UpdateUI();
  void MarkDirty() { OnDirty = saveDirty_ = true; }
  void RemoveAt(std::size_t p);

  ItemsFilter itemsfilterById;
  ItemsFilter savedGrouping_;  // the grouping the saved form is built from (kept for its storage)
  bool saveDirty_ = false;     // the carried items changed since the saved form was written
};

}  // namespace cb
