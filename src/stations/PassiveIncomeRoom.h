// PassiveIncomeRoom: a room that produces pick-ups of its currency on a timer and piles them on its
// stack, one period after another, whenever the stack is below capacity.
#pragma once

#include "stations/IncomeRoom.h"

namespace cb {

class PassiveIncomeRoom : public IncomeRoom {
  CB_COMPONENT(PassiveIncomeRoom, IncomeRoom)
 public:
  void Update() override;
};

}  // namespace cb
