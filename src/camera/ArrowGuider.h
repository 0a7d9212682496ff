// ArrowGuider: the arrow at the player's feet that points at the current guide point. It hides, and
// the guidance ends, when the player comes within hideInDistance of the point in the ground plane.
#pragma once

#include "platform/scene/Component.h"

namespace cb {

class ArrowGuidPoint;

class ArrowGuider : public Component {
  CB_COMPONENT(ArrowGuider, Component)
 public:
  Ref<ArrowGuidPoint> target;  // the point guided to; the scene may set the first one
  Ref<Transform> gfx;          // the arrow graphic, shown while guiding
  bool reverse = false;        // point away from the target
  float hideInDistance = 2.0f; // world units, measured in the ground plane

  void SetTarget(ArrowGuidPoint* to);  // guides to `to`, stores it, shows the arrow; a switched-off `to` is ignored

  void Start() override;
  void Update() override;

 private:
  void ShowArrow(bool on);
};

}  // namespace cb
