#include "walls/WallPart.h"

#include <algorithm>

#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "walls/WallHandler.h"

namespace cb {

CB_DEFINE_COMPONENT(WallPart)

void WallPart::Reflect(TypeBuilder<WallPart>& t) {
  t.Field("wallHandler", &WallPart::wallHandler)
      .Field("scale", &WallPart::scale)
      .Field("scaleTimeWithOutDelay", &WallPart::scaleTimeWithOutDelay);
}

// A piece counts as shown once its wall has broken; being active while the wall still stands (before
// the wall hides its debris on its first frame) does not start it.
void WallPart::OnEnable() {
  if (shown_) return;
  if (!wallHandler) wallHandler = gameObject().GetComponentInParent<WallHandler>();
  const WallHandler* wall = wallHandler.Get();
  if (!wall || wall->isDestroyed) pendingShow_ = true;
}

void WallPart::Update() {
  if (!shown_) {
    if (!pendingShow_) return;
    // Set up here rather than in OnEnable: the hierarchy is being walked while it is shown.
    // Its size is taken once it hangs under the wall, so a scaled debris group does not make it jump.
    shown_ = true;
    if (WallHandler* wall = wallHandler.Get()) transform().SetParent(&wall->transform(), true);
    scale = transform().localScale();
    scaleTimeWithOutDelay = 0.0f;
  }
  const WallHandler* wall = wallHandler.Get();
  if (!wall) return;
  scaleTimeWithOutDelay += world().time().deltaTime;
  const float late = std::max(0.0f, scaleTimeWithOutDelay - wall->ScaleOutDelay);
  // No shrinking time: the piece goes in one step once its delay is over.
  const float p = wall->ScaleOutDuration > 0.0f ? late / wall->ScaleOutDuration : (late > 0.0f ? 1.0f : 0.0f);
  const float a = wall->ScaleOutAnimationCurve.Evaluate(p);
  transform().SetLocalScale(scale * std::max(MIN_SCALE, a));
  if (a <= MIN_SCALE) world().Destroy(gameObject());
}

}  // namespace cb
