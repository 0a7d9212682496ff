#include "platform/visual/PoseCulling.h"

#include <cmath>

#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/visual/Camera.h"
#include "platform/visual/ViewVolume.h"
#include "platform/visual/VisualRegistry.h"

namespace cb {

namespace {
// Covers the last bits in which this test and the draw list's may round differently.
constexpr float MARGIN = 0.05f;
}  // namespace

void PoseCulling::Defer(Poser& p, const Transform& root, const Vec3& center, const Vec3& half) {
  if (!enabled_) {
    p.ApplyPose();
    return;
  }
  if (p.slot_ != NONE) {  // handed over twice in one frame: the last pose counts
    pending_[p.slot_] = {&p, &root, center, half};
    return;
  }
  p.slot_ = static_cast<std::uint32_t>(pending_.size());
  pending_.push_back({&p, &root, center, half});
}

void PoseCulling::Forget(Poser& p) {
  if (p.slot_ == NONE) return;
  const std::uint32_t slot = p.slot_;
  pending_[slot] = pending_.back();
  pending_[slot].poser->slot_ = slot;
  pending_.pop_back();
  p.slot_ = NONE;
}

void PoseCulling::EndFrame() {
  made_ = culled_ = 0;
  if (pending_.empty()) return;
  // Without a main camera no view is drawn from the world: nothing to cull against, everything posed.
  const Camera* cam = world().GetSystem<VisualRegistry>().mainCamera();
  if (!cam) {
    for (const Pending& e : pending_) {
      e.poser->slot_ = NONE;
      e.poser->ApplyPose();
    }
    made_ = static_cast<std::uint32_t>(pending_.size());
    pending_.clear();
    return;
  }
  const ViewVolume view = ViewVolume::Of(*cam);
  for (const Pending& e : pending_) {
    e.poser->slot_ = NONE;
    // The box through the root's pose: its centre moved, its half size the box round the turned box.
    const Mat4 m = e.root->localToWorldMatrix();
    const Vec3 c = Vec3(m * Vec4(e.center, 1.0f));
    Vec3 half;
    for (int i = 0; i < 3; ++i)
      half[i] = std::abs(m[0][i]) * e.half.x + std::abs(m[1][i]) * e.half.y + std::abs(m[2][i]) * e.half.z + MARGIN;
    if (view.OutOfSight(c, half, groundHeight)) {
      ++culled_;
      continue;
    }
    ++made_;
    e.poser->ApplyPose();
  }
  pending_.clear();
}

}  // namespace cb
