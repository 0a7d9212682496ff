/*
 * Keeps rooms in joining order without duplicates and offers the first free one, so earlier rooms
 * are preferred; being offered does not reserve a room, which is left to the caller.
 */
#include "stations/PassiveIncomeManager.h"

#include <algorithm>

#include "platform/core/Statics.h"
#include "stations/S_PassiveIncomeRoom.h"

namespace cb {

std::vector<Ref<S_PassiveIncomeRoom>> PassiveIncomeManager::s_PassiveIncomeRooms;
CB_ON_WORLD_RESET([] { PassiveIncomeManager::s_PassiveIncomeRooms.clear(); });

void PassiveIncomeManager::AddPassiveIncomeRoom(S_PassiveIncomeRoom* room) {
  if (!room) return;
  const Ref<S_PassiveIncomeRoom> r(room);
  if (std::find(s_PassiveIncomeRooms.begin(), s_PassiveIncomeRooms.end(), r) == s_PassiveIncomeRooms.end())
    s_PassiveIncomeRooms.push_back(r);
}

void PassiveIncomeManager::RemovePassiveIncomeRoom(S_PassiveIncomeRoom* room) {
  const Ref<S_PassiveIncomeRoom> r(room);
  std::erase(s_PassiveIncomeRooms, r);
}

S_PassiveIncomeRoom* PassiveIncomeManager::GetFreePasssiveIncomeRoom() {
  for (const Ref<S_PassiveIncomeRoom>& r : s_PassiveIncomeRooms) {
    S_PassiveIncomeRoom* room = r.Get();
    // A reference that no longer resolves is skipped here and stays in the list until it is
    // removed or the world resets.
    if (!room || room->isFull()) continue;
    if (!room->isOnRecerve && !room->startUsing) return room;
  }
  return nullptr;
}

}  // namespace cb
