// ItemsPack: a one-time gift lying in the level. The first time the player steps in, its items fly
// onto the player's back, the pack vanishes with an effect, and it stays taken after a restart.
#pragma once

#include "game/Entitie.h"
#include "platform/core/Event.h"
#include "platform/scene/ActionList.h"

namespace cb {

class CameraFollowTarget;
class Items;
class ParticleSystem;
class TriggerArea;
class UIText;

class ItemsPack : public Entitie {
  CB_COMPONENT(ItemsPack, Entitie)
 public:
  static constexpr const char* ItemsPack_SAVEKEY = "ItemsPack_";

  int ID = 0;                     // 0: never saved
  bool Save = false;
  Ref<Items> currency;            // the item given
  int packCount = 40;             // how many are given
  Ref<UIText> countText;          // shows packCount
  Ref<TriggerArea> triggerArea;
  Ref<CameraFollowTarget> cameraFollowTarget;  // the focus framing the pack, cleared when it is taken
  Ref<ParticleSystem> onEffect;   // played where the pack was once the gift has landed
  ActionList OnPlayerReceiveItemEvent;  // each time the player takes in an item while the gift flies
  ActionList OnPaidComplete;      // once, when the whole gift has landed
  bool GetIt = false;             // taken

  virtual void OnValidateOver() {}
  virtual void OnCurrentPaidChanged();  // shows packCount

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void OnEntered();
  void OnGiven();
  Ref<TriggerArea> boundZone_;
  EventHandle enterHandle_;
  EventHandle receiveHandle_;
};

}  // namespace cb
