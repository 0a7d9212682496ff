// Shower: a passive income room of its own type for the level's shower rooms; it adds nothing.
#pragma once

#include "stations/PassiveIncomeRoom.h"

namespace cb {

class Shower : public PassiveIncomeRoom {
  CB_COMPONENT(Shower, PassiveIncomeRoom)
};

}  // namespace cb
