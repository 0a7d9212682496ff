#include "characters/CharactersTypes.h"

#include "characters/AIEntitie.h"
#include "characters/AIGlobaleManager.h"
#include "characters/AIWalkebelPoint.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterCharactersTypes() {
  AIGlobaleManager::StaticType();
  AIWalkebelPoint::StaticType();
  AIEntitie::StaticType();
}

}  // namespace cb
