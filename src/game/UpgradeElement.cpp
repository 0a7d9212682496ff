#include "game/UpgradeElement.h"

#include <algorithm>

#include "game/SavedProgress.h"
#include "game/UpgradeManager.h"

namespace cb {

void ElementPrice::ReflectStruct(StructBuilder<ElementPrice>& s) {
  s.Field("price", &ElementPrice::price).Field("OnUpgrade", &ElementPrice::OnUpgrade);
}

void UpgradeElement::ReflectStruct(StructBuilder<UpgradeElement>& s) {
  s.Field("ID", &UpgradeElement::ID)
      .Field("levelIndex", &UpgradeElement::levelIndex)
      .Field("elementPrices", &UpgradeElement::elementPrices)
      .Field("OnLoaded", &UpgradeElement::OnLoaded);
}

void UpgradeElement::OnStart(Store& store) {
  SavedProgress saved = SavedProgress::Unguarded(store, ID);
  if (OnLoaded || !saved.Has(UpgradeElement_SAVEKEY)) return;
  // A damaged saved level (below 1 or beyond the levels there are) is held to what the levels allow.
  levelIndex = std::clamp(saved.GetInt(UpgradeElement_SAVEKEY, 0), 0, levels());
  OnLoaded = true;
  if (levelIndex >= 1) elementPrices[static_cast<std::size_t>(std::min(levels(), levelIndex) - 1)].OnDoUpgrade();
}

const ElementPrice* UpgradeElement::GetCurrentElement(Store& store) {
  OnStart(store);
  if (elementPrices.empty()) return nullptr;
  return &elementPrices[static_cast<std::size_t>(std::clamp(levelIndex, 0, levels() - 1))];
}

bool UpgradeElement::UpgradeLevelUp(Store& store) {
  if (levelIndex >= levels()) return false;
  ++levelIndex;
  SavedProgress::Unguarded(store, ID).SetInt(UpgradeElement_SAVEKEY, levelIndex);
  OnLoaded = true;  // the level in hand is the saved one: reading it back would apply it a second time
  elementPrices[static_cast<std::size_t>(levelIndex - 1)].OnDoUpgrade();
  if (UpgradeManager* registry = UpgradeManager::Instance) registry->OnDoUpdate();
  return levelIndex < levels();
}

}  // namespace cb
