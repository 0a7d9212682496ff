// ArrowGuider: the arrow at the player's feet that points at the current guide point. It hides, and
// the guidance ends, when the player comes within hideInDistance of the point in the ground plane. A
// point switched off hands the arrow on to its `next`, also when it was the stored goal at the start.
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

  // Guides to `to` (or, switched off, to the first point on along its `next`s), stores it and shows
  // the arrow; with no such point the arrow keeps the goal it has.
  void SetTarget(ArrowGuidPoint* to);

  void Start() override;
  void Update() override;

 private:
  void ShowArrow(bool on);
  void ResumeSwitchedOffGoal();

  bool resumeChecked_ = false;
};

}  // namespace cb
