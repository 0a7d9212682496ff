/*
 * Runs the engine's type registration and then that of each game folder, all behind one call.
 */
#include "app/GameTypes.h"

#include "basketball/BasketballTypes.h"
#include "camera/CameraTypes.h"
#include "characters/CharactersTypes.h"
#include "coins/CoinsTypes.h"
#include "flow/FlowTypes.h"
#include "game/BaseTypes.h"
#include "items/ItemsTypes.h"
#include "platform/data/EngineTypes.h"
#include "player/PlayerTypes.h"
#include "stations/StationsTypes.h"
#include "walls/WallsTypes.h"

namespace cb {

void RegisterGameTypes() {
  // The initialiser of a function-local static runs on the first call only, and concurrent callers
  // wait for it to finish.
  static const bool done = [] {
    RegisterEngineTypes();
    RegisterBaseTypes();
    RegisterFlowTypes();
    RegisterPlayerTypes();
    RegisterItemsTypes();
    RegisterCoinsTypes();
    RegisterWallsTypes();
    RegisterStationsTypes();
    RegisterCameraTypes();
    RegisterCharactersTypes();
    RegisterBasketballTypes();
    return true;
  }();
  (void)done;
}

}  // namespace cb
