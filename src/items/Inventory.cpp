/*
 * Keeps a carried stack as two parallel lists: inventoryItems holds hidden item copies, and
 * inventoryItemsGrids holds the models that show them. Changes touch the item list at once, while
 * Update later regroups the items by kind, adds and places models, and notifies listeners. Saving
 * is deferred to LateUpdate and writes kind and count pairs, which LoadData turns back into items
 * through the TransferManager's templates. Position p means the same item in both lists, so a
 * removal must erase from both.
 */
#include "items/Inventory.h"

#include <charconv>
#include <string>
#include <string_view>

#include "game/Items.h"
#include "game/SavedProgress.h"
#include "items/StackLayout.h"
#include "items/TransferManager.h"
#include "items/UILoot.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(Inventory)

void Inventory::Reflect(TypeBuilder<Inventory>& t) {
  t.Field("ID", &Inventory::ID)
      .Field("Save", &Inventory::Save)
      .Field("IsPlayer", &Inventory::IsPlayer)
      .Field("Pivot", &Inventory::Pivot)
      .Field("x_offset", &Inventory::x_offset)
      .Field("y_offset", &Inventory::y_offset)
      .Field("z_offset", &Inventory::z_offset)
      .Field("MaxHeight", &Inventory::MaxHeight)
      .Field("MaxColumns", &Inventory::MaxColumns)
      .Field("inventoryItems", &Inventory::inventoryItems)
      .Field("OnDirty", &Inventory::OnDirty)
      .Method("PopItem", static_cast<void (Inventory::*)()>(&Inventory::PopItem))
      .Method("LoadData", &Inventory::LoadData)
      .Method("SaveData", &Inventory::SaveData);
}

namespace {

// Most units a saved value may hold, all pairs together: more is a damaged value, not a fortune (and
// would make that many objects at load). A pair that would go past it is skipped.
constexpr int MAX_SAVED_COUNT = 10000;

// Accepts a field only if all of it is one number that fits an int: "12" passes, while "12x" and
// an empty field fail. A minus sign is accepted, so callers check the range.
bool ParseInt(std::string_view field, int& out) {
  if (field.empty()) return false;
  const char* end = field.data() + field.size();
  auto [ptr, ec] = std::from_chars(field.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Changes

Items* Inventory::AddNewItem(const Items& itemTemplate) {
  Items& copy = world().Instantiate(itemTemplate, &transform());
  // The copy only records what is carried; the visible model is made later from its Gfx.
  copy.gameObject().SetActive(false);
  // The template may itself be a carried item, and its record would tie the copy to another item's
  // model.
  copy.itemGrid = {};
  inventoryItems.emplace_back(&copy);
  MarkDirty();
  return &copy;
}

// Refuses an object that is already in the list, comparing identity and not kind. Otherwise a copy
// is added, and `item` itself stays with the caller.
Items* Inventory::AddItem(Items& item) {
  for (const Ref<Items>& r : inventoryItems)
    if (r == &item) return nullptr;
  return AddNewItem(item);
}

void Inventory::RemoveAt(std::size_t p) {
  // Fetched before the erase, which drops the list's reference to it.
  Items* item = inventoryItems[p].Get();
  inventoryItems.erase(inventoryItems.begin() + static_cast<std::ptrdiff_t>(p));
  // An item added since the last UpdateGrids has no model record yet, so the record list can be
  // shorter.
  if (p < inventoryItemsGrids.size()) {
    if (Transform* model = inventoryItemsGrids[p].gfx.Get()) world().Destroy(model->gameObject());
    inventoryItemsGrids.erase(inventoryItemsGrids.begin() + static_cast<std::ptrdiff_t>(p));
  }
  if (item) world().Destroy(item->gameObject());
  MarkDirty();
}

void Inventory::RemoveItem(Items& item) {
  for (std::size_t p = 0; p < inventoryItems.size(); ++p) {
    if (inventoryItems[p] == &item) {
      RemoveAt(p);
      return;
    }
  }
}

void Inventory::PopItem() {
  while (!inventoryItems.empty()) RemoveAt(0);  // oldest first, as they were carried
}

bool Inventory::PopItem(int id) {
  // Searches from the end, so the newest item of the kind goes first and the older ones keep their
  // places.
  for (std::size_t p = inventoryItems.size(); p-- > 0;) {
    const Items* item = inventoryItems[p].Get();
    if (item && item->ID == id) {
      RemoveAt(p);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Grouping and counting

void Inventory::FilterInto(const std::vector<Ref<Items>>& list, ItemsFilter& out) {
  // Rebuilt in place so that regrouping an unchanged set of kinds reuses the groups' storage.
  for (ItemsGroup& g : out) g.items.clear();
  // Groups before `used` belong to this run; those from `used` on are leftovers of the previous
  // one. Kinds 3, 1, 3 give a group for 3 with two items, then one for 1, in order of first
  // appearance.
  std::size_t used = 0;
  for (const Ref<Items>& r : list) {
    const Items* item = r.Get();
    if (!item) continue;
    std::size_t at = 0;
    while (at < used && out[at].id != item->ID) ++at;
    if (at == used) {
      // Looks among the leftovers for the group that held this kind last time and swaps it into
      // place; failing that, whatever leftover stands at `used` is taken over.
      std::size_t spare = used;
      while (spare < out.size() && out[spare].id != item->ID) ++spare;
      if (spare < out.size()) std::swap(out[used], out[spare]);
      else if (used == out.size()) out.emplace_back();
      out[used].id = item->ID;
      out[used].items.clear();
      ++used;
    }
    out[at].items.push_back(r);
  }
  // Drops the groups of kinds that are no longer in the list.
  out.resize(used);
}

ItemsFilter Inventory::FilterItems(const std::vector<Ref<Items>>& list) {
  ItemsFilter out;
  FilterInto(list, out);
  return out;
}

// Without `force` the answer dates from the last regrouping and misses later changes. A kind that
// is not carried gives -1, not 0.
int Inventory::GetItemCountById(int id, bool force) {
  if (force) FilterInto(inventoryItems, itemsfilterById);
  for (const ItemsGroup& g : itemsfilterById)
    if (g.id == id) return g.items.empty() ? -1 : static_cast<int>(g.items.size());
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Per-frame processing

void Inventory::Start() { LoadData(); }

void Inventory::Update() {
  if (!OnDirty) return;
  // Cleared before the work, so a change made by an OnDirtyThrow listener gets its own pass next
  // frame.
  OnDirty = false;
  // Grouping comes before UpdateGrids, which for the player passes these groups to the loot list.
  FilterInto(inventoryItems, itemsfilterById);
  UpdateGrids();
  if (saveDirty_) SaveData();  // a change made after last frame's end
  OnDirtyThrow.Invoke();
}

void Inventory::LateUpdate() {
  // However many changes the frame brought, they end in one write.
  if (saveDirty_) SaveData();
}

void Inventory::GridsCheckCount() {
  Transform* pivot = Pivot.Get();
  if (!pivot) return;
  // Only the missing tail is made; existing models stay.
  for (std::size_t p = inventoryItemsGrids.size(); p < inventoryItems.size(); ++p) {
    Items* item = inventoryItems[p].Get();
    ItemGrid record;
    record.index = static_cast<int>(p);
    if (item) {
      record.layer = item->Layer;
      if (const GameObject* gfx = item->Gfx.Get())
        record.gfx = &world().Instantiate(*gfx, pivot->position(), math::Identity(), pivot).transform();
      item->itemGrid = record;
    }
    // Added even for a dead item or one without a model, or the positions of the two lists would
    // drift apart.
    inventoryItemsGrids.push_back(record);
  }
}

void Inventory::UpdateGrids() {
  GridsCheckCount();
  // All models are placed again, not only the new ones, because a removal moves every later item
  // down one slot.
  const StackLayout layout{Vec3(x_offset, y_offset, z_offset), MaxHeight, MaxColumns, /*wrapColumns=*/false};
  for (std::size_t i = 0; i < inventoryItemsGrids.size(); ++i)
    if (Transform* model = inventoryItemsGrids[i].gfx.Get())
      model->SetLocalPositionAndRotation(layout.SlotPosition(static_cast<int>(i)), math::Identity());
  if (IsPlayer) UpdateUI();
}

void Inventory::UpdateUI() {
  if (UILoot::Instance) UILoot::Instance->SetLootList(itemsfilterById);
}

// ---------------------------------------------------------------------------------------------
// Saved form

void Inventory::LoadData() {
  const SavedProgress saved(world().store(), ID, Save);
  if (!saved.active()) return;
  const std::string key = saved.Key(INVENTORY_SAVEKEY);
  const std::string value = saved.GetString(INVENTORY_SAVEKEY);
  std::vector<std::string_view> fields;
  // Splits at each '_': "1_20_4_3" becomes 1, 20, 4, 3. The fields are views into `value`, which
  // must stay unchanged while they are used.
  for (std::size_t begin = 0; !value.empty();) {
    const std::size_t end = value.find('_', begin);
    if (end == std::string::npos) {
      fields.emplace_back(value.data() + begin, value.size() - begin);
      break;
    }
    fields.emplace_back(value.data() + begin, end - begin);
    begin = end + 1;
  }
  const TransferManager* table = TransferManager::Instance;
  int skipped = 0;
  int loaded = 0;
  // Fields are read as kind and count, so "1_20_4_3" makes 20 items of kind 1 and 3 of kind 4,
  // added to whatever is already carried. A kind left without a count is skipped.
  for (std::size_t i = 0; i < fields.size(); i += 2) {
    int kind = 0;
    int count = 0;
    const Items* tmpl = nullptr;
    // Subtracting from the limit avoids an overflow that adding a huge count could cause: with
    // 9990 loaded, a count of 10 still fits and 11 is skipped.
    if (i + 1 >= fields.size() || !ParseInt(fields[i], kind) || !ParseInt(fields[i + 1], count) || count < 0 ||
        count > MAX_SAVED_COUNT - loaded || !table || !(tmpl = table->FindPrefab(kind))) {
      ++skipped;
      continue;
    }
    for (int n = 0; n < count; ++n) AddNewItem(*tmpl);
    loaded += count;
  }
  if (skipped > 0)
    Log::Warning(key + ": skipped " + std::to_string(skipped) + " damaged or unknown saved item pair(s) in \"" +
                 value + "\"" + (table ? "" : " (no TransferManager holds the item templates)"));
  OnLoaded.Invoke();
}

void Inventory::SaveData() {
  // Lowered even when saving is off for this inventory, so LateUpdate does not come back every
  // frame.
  saveDirty_ = false;
  SavedProgress saved(world().store(), ID, Save);
  if (!saved.active()) return;
  // What is carried now, grouped as the next processing will group it.
  FilterInto(inventoryItems, savedGrouping_);
  // Two items of kind 1 and one of kind 4 are written as "1_2_4_1", the form LoadData splits.
  std::string value;
  for (const ItemsGroup& g : savedGrouping_) {
    if (g.items.empty()) continue;
    const Items* first = g.items.front().Get();
    if (!value.empty()) value += '_';
    value += std::to_string(first ? first->ID : g.id);
    value += '_';
    value += std::to_string(g.items.size());
  }
  saved.SetString(INVENTORY_SAVEKEY, value);
}

}  // namespace cb
