// RadarCone: the floor marker of an officer's view cone. It sits on the officer's `Radar` object and
// draws the sector his sight test covers (Police::InSight) as a fan of flat wedges: exactly as long as
// `detectRaduis` and as wide as the cone `detectAngle` gives, redrawn whenever either changes.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace cb {

class MeshRenderer;
class Police;

class RadarCone : public Component {
  CB_COMPONENT(RadarCone, Component)
 public:
  static constexpr int MAX_SLICES = 64;

  Ref<Police> police;            // the officer whose sight is drawn; the nearest Police above when empty
  Color color{1.0f, 0.35f, 0.3f, 1.0f};
  int slices = 16;               // wedges in the fan; more hug the arc closer (1..64)
  float height = 0.03f;          // above the officer's feet, world units

  // Where the fan's outer corner `i` (0..slices) lies in the officer's space, for tests and tools.
  Vec3 CornerLocal(int i) const;

  void Start() override;
  void LateUpdate() override;

 private:
  void Build();
  void Layout();
  std::vector<Ref<MeshRenderer>> wedges_;
  float builtRadius_ = -1.0f;
  float builtAngle_ = 0.0f;
};

}  // namespace cb
