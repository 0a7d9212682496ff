/*
 * Fires the Wave trigger once, in Awake; an object without an Animator is left alone.
 */
#include "flow/StartWaving.h"

#include "platform/anim/Animator.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(StartWaving)

void StartWaving::Reflect(TypeBuilder<StartWaving>& t) {}

void StartWaving::Awake() {
  if (Animator* a = GetComponent<Animator>()) a->SetTrigger("Wave");
}

}  // namespace cb
