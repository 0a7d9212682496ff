/*
 * Maps IDs to upgrade elements that live inside other components, and checks the owner before
 * handing one out. A refresh has two halves: OnDoUpdate runs the one-time loading pass and raises
 * OnDirty, then Update turns the flag into a single OnUpdated. The loading pass covers only
 * elements registered by then.
 */
#include "game/UpgradeManager.h"

#include "game/UpgradeElement.h"
#include "platform/core/Statics.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(UpgradeManager)
Event<> UpgradeManager::OnLoaded;
Event<> UpgradeManager::OnUpdated;
Event<> UpgradeManager::OnDoUpgraded;
// The events are static and outlive a world, so its listeners are dropped here.
CB_ON_WORLD_RESET([] {
  UpgradeManager::OnLoaded.Clear();
  UpgradeManager::OnUpdated.Clear();
  UpgradeManager::OnDoUpgraded.Clear();
});

void UpgradeManager::Reflect(TypeBuilder<UpgradeManager>& t) {
  t.Field("OnStart", &UpgradeManager::OnStart)
      .Field("OnDirty", &UpgradeManager::OnDirty)
      .Method("OnDoUpdate", &UpgradeManager::OnDoUpdate)
      .Method("OnDoUpgradPlayer", &UpgradeManager::OnDoUpgradPlayer);
}

void UpgradeManager::Awake() { ClaimInstance(); }

void UpgradeManager::OnDestroy() {
  ReleaseInstance();
}

void UpgradeManager::AddUpgradeElement(int layer, UpgradeElement& element, Component* owner) {
  auto it = upgradeElements.find(layer);
  // An entry added without an owner has no handle and is never replaced; one whose owner is gone
  // gives way to the newcomer.
  if (it != upgradeElements.end() && it->second.element && (!it->second.owner.handle() || it->second.owner))
    return;  // the first registration wins while its owner lives
  upgradeElements[layer] = Entry{&element, Ref<Component>(owner)};
}

UpgradeElement* UpgradeManager::GetUpgradeElement(int layer) const {
  auto it = upgradeElements.find(layer);
  if (it == upgradeElements.end()) return nullptr;
  const Entry& e = it->second;
  if (e.owner.handle() && !e.owner) return nullptr;  // its owner is gone, and the element with it
  return e.element;
}

void UpgradeManager::OnDoUpdate() {
  if (OnStart) {
    // Cleared first, so an OnDoUpdate called during the pass does not start it again.
    OnStart = false;
    for (auto& [layer, entry] : upgradeElements)
      if (UpgradeElement* e = GetUpgradeElement(layer)) e->OnStart(world().store());
    OnLoaded.Invoke();
  }
  OnDirty = true;
}

void UpgradeManager::OnDoUpgradPlayer() { OnDoUpgraded.Invoke(); }

void UpgradeManager::Update() {
  if (!OnDirty) return;
  // Lowered before the listeners run: a change made by one of them is announced next frame, not
  // lost.
  OnDirty = false;
  OnUpdated.Invoke();
}

}  // namespace cb
