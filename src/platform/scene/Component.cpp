/*
 * Changes a component's enabled and idle flags and tells its world only when the value really
 * changes.
 */
#include "platform/scene/Component.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace cb {

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  gameObject_->world().Refresh(*this);
}

void Component::SetIdle(bool idle) {
  if (idle_ == idle) return;
  idle_ = idle;
  // Without a world, only the flag is kept.
  if (world_) world_->Relist(*this);
}

}  // namespace cb
