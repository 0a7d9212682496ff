// PickUpGroup: loose pick-ups placed in a level (bars on a floor, spare hammers) that are there to be
// found once. The pick-ups below the group's object at its first frame, in authored order, are its
// members; the positions of those that reached a collector are saved under "PickUpGroup_" + ID, in
// the order they were taken ("3_0_7"), and those are gone at the next start. A member counts as taken
// in the frame it lands, the frame the collector's stack saves it, so a pick-up still in the air when
// the game ends lies on the floor again: none is lost and none is found twice.
#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace cb {

class ItemPref;

class PickUpGroup : public Component {
  CB_COMPONENT(PickUpGroup, Component)
 public:
  static constexpr const char* PICKUPGROUP_SAVEKEY = "PickUpGroup_";

  int ID = 0;  // 0: never saved
  bool Save = false;
  std::vector<int> taken;  // positions of the taken members, in taking order

  int MemberCount() const { return static_cast<int>(members_.size()); }
  // Reads a saved value into `taken` and removes those members. Fields that do not name a member, or
  // repeat one, are skipped; returns how many were.
  int ApplySaved(std::string_view value);

  void Start() override;

 private:
  void OnTaken(int position);
  std::vector<Ref<ItemPref>> members_;
};

}  // namespace cb
