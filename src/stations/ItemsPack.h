// ItemsPack: a one-time gift lying in the level. The first time the player steps in, its items fly
// onto the player's back, the pack vanishes with an effect, and it stays taken after a restart. The
// flight lands through the pack, which counts what is still in the air under "ItemsPackOwed_" + ID: a
// game killed mid-flight sends the rest on its next start, so no bar of the gift is lost or given twice.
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
  static constexpr const char* ItemsPackOwed_SAVEKEY = "ItemsPackOwed_";  // units not landed yet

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
  void OnItemRecieved(Items* item) override;  // a landing item of the gift, handed on to the player

 private:
  void OnEntered();
  void Give(int count);
  void OnGiven();
  int owed_ = 0;  // units of the gift still in the air
  Ref<TriggerArea> boundZone_;
  EventHandle enterHandle_;
  EventHandle receiveHandle_;
};

}  // namespace cb
