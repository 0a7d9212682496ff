// PassiveIncomeRoom: a room that produces pick-ups of its currency on a timer and piles them on its
// stack, one period after another, whenever the stack is below capacity. It also earns the time the
// game was closed (the welcome-back count hands it that time on the first frame).
#pragma once

#include "game/Interfaces.h"
#include "stations/IncomeRoom.h"

namespace cb {

class PassiveIncomeRoom : public IncomeRoom, public IAwayEarner {
  CB_COMPONENT(PassiveIncomeRoom, IncomeRoom)
 public:
  int EarnAway(double seconds) override { return ProduceAway(EarnedIn(seconds)); }
  void Update() override;
};

}  // namespace cb
