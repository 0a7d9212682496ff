// Toilet: a passive income room of its own type for the level's toilet rooms; it adds nothing.
#pragma once

#include "stations/PassiveIncomeRoom.h"

namespace cb {

class Toilet : public PassiveIncomeRoom {
  CB_COMPONENT(Toilet, PassiveIncomeRoom)
};

}  // namespace cb
