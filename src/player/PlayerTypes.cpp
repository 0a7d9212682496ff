#include "player/PlayerTypes.h"

#include "player/AnimationEventRelay.h"
#include "player/Entitie.h"
#include "player/Player.h"
#include "player/TriggerArea.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterPlayerTypes() {
  Entitie::StaticType();
  TriggerArea::StaticType();
  AnimationEventRelay::StaticType();
  Player::StaticType();
}

}  // namespace cb
