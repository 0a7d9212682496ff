#include "items/ItemsTypes.h"

#include "items/Hammer.h"
#include "items/Inventory.h"
#include "items/ItemPref.h"
#include "items/PickUpGroup.h"
#include "items/Soap.h"
#include "items/StackerHandler.h"
#include "items/TransferManager.h"
#include "items/UILoot.h"
#include "items/UILootItem.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterItemsTypes() {
  Hammer::StaticType();
  Soap::StaticType();
  ItemPref::StaticType();
  PickUpGroup::StaticType();
  Inventory::StaticType();
  UILoot::StaticType();
  UILootItem::StaticType();
  StackerHandler::StaticType();
  TransferManager::StaticType();
}

}  // namespace cb
