#include "game/GameEvents.h"

namespace cb {

Event<> GameEvents::OnGameReset;

}  // namespace cb
