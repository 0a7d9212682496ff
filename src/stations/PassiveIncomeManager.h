// PassiveIncomeManager: the registry of service rooms that characters choose from. Rooms join when they
// become active and leave when they become inactive; the list is emptied when a new world is made.
#pragma once

#include <vector>

#include "platform/scene/Ref.h"

namespace cb {

class S_PassiveIncomeRoom;

class PassiveIncomeManager {
 public:
  static std::vector<Ref<S_PassiveIncomeRoom>> s_PassiveIncomeRooms;  // in the order they joined

  static void AddPassiveIncomeRoom(S_PassiveIncomeRoom* room);
  static void RemovePassiveIncomeRoom(S_PassiveIncomeRoom* room);
  // The first room that is neither full, reserved nor in use; null when there is none.
  static S_PassiveIncomeRoom* GetFreePasssiveIncomeRoom();
};

}  // namespace cb
