/*
 * Registers a component that holds nothing but an offset vector, exposed as a field.
 */
#include "camera/CameraFollowTargetOffset.h"

#include "platform/scene/TypeInfo.h"

namespace cb {

CB_DEFINE_COMPONENT(CameraFollowTargetOffset)

void CameraFollowTargetOffset::Reflect(TypeBuilder<CameraFollowTargetOffset>& t) {
  t.Field("offset", &CameraFollowTargetOffset::offset);
}

}  // namespace cb
