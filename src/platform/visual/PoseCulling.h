// Poses out of sight are not made. A component whose pose writes reach nothing but renderers (a
// character's limbs) hands them here each frame instead of making them; at the end of the frame, once
// the camera has moved and scenes have loaded, the poses whose reach is in the main camera's view, or
// whose stretch down to the floor is (where the blob shadow lies), are made, and the rest are not: a
// body out of view keeps its animator, timers and events running and is posed again the frame it
// comes back into view, so every picture is the one it would have been. Headless runs cull against
// the same camera at the world's screen size, so a run costs what the game costs on the phone.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/System.h"
#include "platform/scene/SystemOrder.h"

namespace cb {

class Transform;

class PoseCulling final : public System {
 public:
  class Poser {
   public:
    virtual void ApplyPose() = 0;  // makes the pose worked out this frame

   protected:
    ~Poser() = default;

   private:
    friend class PoseCulling;
    std::uint32_t slot_ = NONE;  // in pending_ while handed over this frame
  };

  explicit PoseCulling(World& world) : System(world) {}
  int Order() const override { return SystemOrder::POSES; }
  void EndFrame() override;

  // `p`'s pose, made at the end of this frame if the box (centre and half size in `root`'s space,
  // holding every part the pose moves) or the floor below it is in view. While culling is off it is
  // made at once.
  void Defer(Poser& p, const Transform& root, const Vec3& center, const Vec3& half);
  void Forget(Poser& p);  // it goes away before the frame ends

  // Off: every pose is made when it is handed over, as though all were in view (a view drawn from
  // elsewhere than the main camera, such as the overhead map, needs that).
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  float groundHeight = 0.0f;  // world y of the floor the blob shadows lie on, as the draw list has it

  // Of the poses handed over last frame, those made and those left out of sight.
  std::uint32_t madeLastFrame() const { return made_; }
  std::uint32_t culledLastFrame() const { return culled_; }

 private:
  static constexpr std::uint32_t NONE = ~0u;
  struct Pending {
    Poser* poser;
    const Transform* root;
    Vec3 center, half;
  };
  std::vector<Pending> pending_;  // capacity kept
  bool enabled_ = true;
  std::uint32_t made_ = 0, culled_ = 0;
};

}  // namespace cb
