/*
 * Keeps the rows under `pivot` equal in number to the groups of an ItemsFilter and fills each with
 * its group's sprite and size. SetLootList first adds or removes rows, then writes them in order
 * and rebuilds the layout. The children of `pivot` decide what rows exist: `uILootItems` is read
 * again from them before and after the count changes.
 */
#include "items/UILoot.h"

#include "game/Items.h"
#include "items/UILootItem.h"
#include "platform/core/Statics.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace cb {

CB_DEFINE_COMPONENT(UILoot)

void UILoot::Reflect(TypeBuilder<UILoot>& t) {
  t.Field("verticalLayoutGroup", &UILoot::verticalLayoutGroup)
      .Field("uILootItemPrefab", &UILoot::uILootItemPrefab)
      .Field("pivot", &UILoot::pivot)
      .Field("uILootItems", &UILoot::uILootItems);
}

void UILoot::Awake() { ClaimInstance(); }

void UILoot::OnDestroy() {
  ReleaseInstance();
}

void UILoot::Start() { ReadRows(); }

void UILoot::ReadRows() {
  uILootItems.clear();
  Transform* p = pivot.Get();
  if (!p) return;
  for (Transform* child : p->children()) {
    // A destroyed row can still be listed as a child, so it is skipped.
    if (child->gameObject().isDestroyed()) continue;
    if (UILootItem* row = child->gameObject().GetComponent<UILootItem>()) uILootItems.emplace_back(row);
  }
}

void UILoot::UpdateUILootItemsCount(int n) {
  Transform* p = pivot.Get();
  if (!p) return;
  ReadRows();
  const int have = static_cast<int>(uILootItems.size());
  // Surplus rows go from the end: with 5 rows and n = 3, rows 4 and 3 are destroyed and the first
  // three stay.
  for (int i = have; i-- > n;) world().Destroy(uILootItems[static_cast<std::size_t>(i)]->gameObject());
  if (const UILootItem* row = uILootItemPrefab.Get())
    for (int i = have; i < n; ++i) world().Instantiate(*row, p);
  ReadRows();
}

void UILoot::SetLootList(const ItemsFilter& grouping) {
  const int n = static_cast<int>(grouping.size());
  UpdateUILootItemsCount(n);
  for (int i = 0; i < n && i < static_cast<int>(uILootItems.size()); ++i) {
    const ItemsGroup& g = grouping[static_cast<std::size_t>(i)];
    // An empty group or a lost first item still fills its row, without a sprite name.
    const Items* first = g.items.empty() ? nullptr : g.items.front().Get();
    if (UILootItem* row = uILootItems[static_cast<std::size_t>(i)].Get())
      row->SetUIitem(first ? first->uiSprite : std::string(), static_cast<int>(g.items.size()));
  }
  if (VerticalLayoutGroup* layout = verticalLayoutGroup.Get()) layout->Rebuild();
}

}  // namespace cb
