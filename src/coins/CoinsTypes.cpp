#include "coins/CoinsTypes.h"

#include "coins/Coin.h"
#include "coins/CoinsManager.h"
#include "coins/ScoreManager.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterCoinsTypes() {
  CoinsManager::StaticType();
  Coin::StaticType();
  ScoreManager::StaticType();
}

}  // namespace cb
