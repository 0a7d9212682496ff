// UpgradeManager: the registry of every upgrade of the scene, keyed by element ID. Owners register
// their elements on their first frame; the first refresh runs the loading pass (every element applies
// its saved level), and changes are announced at most once per frame to the price displays.
#pragma once

#include <map>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/SingleInstance.h"

namespace cb {

struct UpgradeElement;

class UpgradeManager : public Component, public SingleInstance<UpgradeManager> {
  CB_COMPONENT(UpgradeManager, Component)
 public:
  static Event<> OnLoaded;      // after the loading pass
  static Event<> OnUpdated;     // at most once per frame after any change
  static Event<> OnDoUpgraded;  // after a purchase

  struct Entry {
    UpgradeElement* element = nullptr;  // lives in its owner's array
    Ref<Component> owner;               // the element is gone with it
  };
  std::map<int, Entry> upgradeElements;
  bool OnStart = true;   // the loading pass is still to run
  bool OnDirty = false;  // a change waits to be announced

  // The first registration of a key wins. `owner` holds the element; it is dropped when the owner goes.
  void AddUpgradeElement(int layer, UpgradeElement& element, Component* owner = nullptr);
  UpgradeElement* GetUpgradeElement(int layer) const;
  void OnDoUpdate();         // loading pass if pending, then mark a change
  void OnDoUpgradPlayer();   // announces a purchase

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
};

}  // namespace cb
