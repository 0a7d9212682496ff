// Entitie: base of every object the player character can meet or hand items to. Carries the hand-over
// point of flying items and the reactions that stations, characters and yard objects override.
#pragma once

#include "game/Interfaces.h"
#include "platform/scene/Component.h"

namespace cb {

class Items;
class Transform;

class Entitie : public Component, public IReceiver, public IBasketGoal {
  CB_COMPONENT(Entitie, Component)
 public:
  Ref<Transform> fromTrans;  // flights leave from the giver's point and land at the receiver's
  bool IsOnService = false;  // busy inside a service room; never taken as the player's focus

  // Reactions, empty by default.
  virtual void DoClean() {}
  virtual void OnFocused(Entitie* entitie) {}  // the player took this as its focus; `entitie` is the player
  virtual void OnLeaved() {}                    // the player dropped this as its focus
  virtual void OnItemRecieved(Items* item) {}   // an item reached this entity
  virtual void OnReLeaved(Entitie* entitie) {}  // a punched prisoner broke free from this entity
  virtual void OnGoal() {}
  virtual bool IsBusy() { return false; }       // the player's focus search skips a busy entity

  // Interface entries; not overridable.
  void Receiver(Items* item) final { OnItemRecieved(item); }
  void Goal() final { OnGoal(); }
};

}  // namespace cb
