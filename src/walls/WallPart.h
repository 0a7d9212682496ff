// WallPart: one piece of a broken wall's debris. Once shown it keeps its size for its wall's
// ScaleOutDelay, then shrinks along the wall's ScaleOutAnimationCurve over ScaleOutDuration and is
// destroyed when the curve reaches one tenth.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace cb {

class WallHandler;

class WallPart : public Component {
  CB_COMPONENT(WallPart, Component)
 public:
  static constexpr float MIN_SCALE = 0.1f;  // the piece never draws smaller; at or below it, it goes

  Ref<WallHandler> wallHandler;   // its wall, whose debris settings it reads every frame
  Vec3 scale{1.0f};               // its own local scale when first shown
  float scaleTimeWithOutDelay = 0.0f;  // seconds since first shown

  void OnEnable() override;
  void Update() override;

 private:
  bool pendingShow_ = false;  // shown since the last frame: set up at the next Update
  bool shown_ = false;
};

}  // namespace cb
