/*
 * Turns a zone's physics callbacks into one report per change of occupancy. Both callbacks pass
 * the collider's object on to Enter or Leave, which test the bit and the tag. The virtual hook
 * then runs before the event's listeners.
 */
#include "game/TriggerArea.h"

#include "platform/physics/BoxCollider.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(TriggerArea)

void TriggerArea::Reflect(TypeBuilder<TriggerArea>& t) {
  t.Field("v_TriggerTag", &TriggerArea::v_TriggerTag)
      .Field("boxCollider", &TriggerArea::boxCollider)
      .Field("OnEntered", &TriggerArea::OnEntered)
      .Method("OnEnteredTrigger", &TriggerArea::OnEnteredTrigger)
      .Method("OnExitTrigger", &TriggerArea::OnExitTrigger);
}

void TriggerArea::OnTriggerEnter(Collider& other) { Enter(other.gameObject()); }
void TriggerArea::OnTriggerExit(Collider& other) { Leave(other.gameObject()); }

void TriggerArea::Enter(const GameObject& other) {
  if (OnEntered || !other.CompareTag(v_TriggerTag)) return;
  // Set before the hook and listeners run, so an Enter they cause is ignored.
  OnEntered = true;
  OnEnteredTrigger();
  Triggered.Invoke();
}

void TriggerArea::Leave(const GameObject& other) {
  if (!OnEntered || !other.CompareTag(v_TriggerTag)) return;
  OnEntered = false;
  OnExitTrigger();
  Exit.Invoke();
}

}  // namespace cb
