#include "walls/WallsTypes.h"

#include "walls/WallGroupGlobal.h"
#include "walls/WallGroupGlobalManager.h"
#include "walls/WallHandler.h"
#include "walls/WallPart.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterWallsTypes() {
  WallHandler::StaticType();
  WallPart::StaticType();
  WallGroupGlobal::StaticType();
  WallGroupGlobalManager::StaticType();
}

}  // namespace cb
