// TriggerArea: a floor zone that reports when a tagged collider (the player character) walks in and
// out. One occupancy bit, not a count: a second tagged collider entering an occupied zone is ignored
// and the first tagged collider to leave frees it.
#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace cb {

class BoxCollider;
class GameObject;

class TriggerArea : public Component {
  CB_COMPONENT(TriggerArea, Component)
 public:
  std::string v_TriggerTag = "Player";  // only colliders carrying this tag count
  Ref<BoxCollider> boxCollider;         // the zone's volume; the logic does not read it
  Event<> Triggered;                    // the zone became occupied
  Event<> Exit;                         // the zone became free
  bool OnEntered = false;               // occupied; kept while the zone is switched off

  virtual void OnEnteredTrigger() {}
  virtual void OnExitTrigger() {}

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // The zone logic for the object that owns the collider; the physics callbacks land here.
  void Enter(const GameObject& other);
  void Leave(const GameObject& other);
};

}  // namespace cb
