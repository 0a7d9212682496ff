// UpgradeElement: one levelled upgrade of a character (carrying capacity, walking speed, a thrower's
// timing). Entry i of elementPrices is the price of level i+1 and the action list that puts level i+1
// into effect with absolute values, so applying the reached level alone restores the whole upgrade.
// The level is saved under "UpgradeElement_" + ID at every level-up.
#pragma once

#include <vector>

#include "platform/scene/ActionList.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

class Store;

struct ElementPrice {
  int price = 0;         // what the level costs, in items
  ActionList OnUpgrade;  // applies the level

  void OnDoUpgrade() const { OnUpgrade.Invoke(); }
  static void ReflectStruct(StructBuilder<ElementPrice>& s);
};

struct UpgradeElement {
  static constexpr const char* UpgradeElement_SAVEKEY = "UpgradeElement_";

  int ID = 0;          // registry key and save key suffix
  int levelIndex = 0;  // levels bought; 0 = none, at most elementPrices.size()
  std::vector<ElementPrice> elementPrices;
  bool OnLoaded = false;  // the saved level has been read and applied

  int levels() const { return static_cast<int>(elementPrices.size()); }
  // Reads the saved level once and runs the action list of the level reached (that one only).
  void OnStart(Store& store);
  // The price entry of the next level, or the last one at the maximum; null without levels.
  const ElementPrice* GetCurrentElement(Store& store);
  bool CheckLevelIndex() const { return levelIndex < levels(); }  // below the maximum
  // One level up, saved and applied; false when it is now (or already was) at the maximum.
  bool UpgradeLevelUp(Store& store);

  static void ReflectStruct(StructBuilder<UpgradeElement>& s);
};

}  // namespace cb
