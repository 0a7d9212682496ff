// UILoot: the on-screen list of carried kinds, one row per kind with its icon and count, refreshed by
// the player's inventory.
#pragma once

#include <vector>

#include "items/Inventory.h"
#include "platform/scene/Component.h"
#include "platform/scene/SingleInstance.h"

namespace cb {

class UILootItem;
class VerticalLayoutGroup;

class UILoot : public Component, public SingleInstance<UILoot> {
  CB_COMPONENT(UILoot, Component)
 public:

  Ref<VerticalLayoutGroup> verticalLayoutGroup;
  Ref<UILootItem> uILootItemPrefab;  // the row template
  Ref<Transform> pivot;              // parent of the rows
  std::vector<Ref<UILootItem>> uILootItems;

  void SetLootList(const ItemsFilter& grouping);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void UpdateUILootItemsCount(int n);
  void ReadRows();
};

}  // namespace cb
