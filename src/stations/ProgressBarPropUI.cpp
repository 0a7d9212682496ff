/*
 * Switches the lit object of one pip on or off; a pip with no lit object assigned ignores the
 * call.
 */
#include "stations/ProgressBarPropUI.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(ProgressBarPropUI)

void ProgressBarPropUI::Reflect(TypeBuilder<ProgressBarPropUI>& t) {
  t.Field("activeUI", &ProgressBarPropUI::activeUI).Method("ActiveState", &ProgressBarPropUI::ActiveState);
}

void ProgressBarPropUI::ActiveState(bool on) {
  if (GameObject* lit = activeUI.Get()) lit->SetActive(on);
}

}  // namespace cb
