/*
 * Starts an endless spin on enable and kills it on disable.
 */
#include "flow/RotateUI.h"

#include "platform/scene/TypeInfo.h"
#include "platform/tween/Tweens.h"

namespace cb {

CB_DEFINE_COMPONENT(RotateUI)

void RotateUI::Reflect(TypeBuilder<RotateUI>& t) {}

void RotateUI::OnEnable() {
  // Linear easing and a full relative turn make each restart seamless: 360 degrees looks like 0.
  spin_ = Tweens::LocalRotate(transform(), Vec3(0.0f, 0.0f, 360.0f), TURN_SECONDS, RotateMode::FastBeyond360)
      .SetRelative()
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart);
}

void RotateUI::OnDisable() { spin_.Kill(); }

}  // namespace cb
