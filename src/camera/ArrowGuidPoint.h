// ArrowGuidPoint: a marker for the next goal the guide arrow points at. The current point survives
// restarts through one key for the whole game, "TARGET". A point switched off for good (its goal done
// some other way) hands the arrow on to its `next`.
#pragma once

#include "platform/scene/Component.h"

namespace cb {

class ArrowGuidPoint : public Component {
  CB_COMPONENT(ArrowGuidPoint, Component)
 public:
  static constexpr const char* TARGETSAVE_SAVEKEY = "TARGET";  // ID of the current point; -1: guidance ended

  int ID = 0;  // 0: never saved
  bool Save = false;
  // The goal after this one, for when this point is switched off: the arrow goes on to it (or to its
  // own next, if that is off too) instead of ending the guidance. May be empty.
  Ref<ArrowGuidPoint> next;

  // This point, or the first point switched on along its `next`s; null when there is none.
  ArrowGuidPoint* Live();

  void SaveData();         // stores this point's ID as the current one
  void SaveData(int id);   // stores `id` (the arrow stores -1 on arrival)

  void Start() override;  // resumes guiding when it is the stored point
};

}  // namespace cb
