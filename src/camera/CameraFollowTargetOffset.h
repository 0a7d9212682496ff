// CameraFollowTargetOffset: a shared setting (kept on a template object) that shifts the focus point of
// every camera zone referring to it.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace cb {

class CameraFollowTargetOffset : public Component {
  CB_COMPONENT(CameraFollowTargetOffset, Component)
 public:
  Vec3 offset{0.0f};  // world units
};

}  // namespace cb
