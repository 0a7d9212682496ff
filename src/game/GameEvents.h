// Moments of the whole game that any folder may hear without knowing which object brings them about.
// GameManager fires them and names them again as its own (GameManager::OnGameReset is the same event).
#pragma once

#include "platform/core/Event.h"

namespace cb {

struct GameEvents {
  static Event<> OnGameReset;  // the level went back to its start: fired at the end of the reset
};

}  // namespace cb
