#include "game/BaseTypes.h"

#include "game/AnimationEventRelay.h"
#include "game/Entitie.h"
#include "game/Items.h"
#include "game/PlayerCharacter.h"
#include "game/TriggerArea.h"
#include "game/UpgradeManager.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterBaseTypes() {
  Entitie::StaticType();
  TriggerArea::StaticType();
  AnimationEventRelay::StaticType();
  Items::StaticType();
  PlayerCharacter::StaticType();
  UpgradeManager::StaticType();
}

}  // namespace cb
