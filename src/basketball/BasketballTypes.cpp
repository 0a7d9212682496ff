#include "basketball/BasketballTypes.h"

#include "basketball/BallThrower.h"
#include "basketball/Basket.h"
#include "basketball/BasketCollector.h"
#include "basketball/BasketCollectorEnemey.h"
#include "basketball/BasketEnemey.h"
#include "basketball/BasketGoal.h"
#include "basketball/BasketManager.h"
#include "basketball/BasketThrower.h"
#include "basketball/ChainBall.h"
#include "basketball/ChainSwing.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterBasketballTypes() {
  Basket::StaticType();
  BasketGoal::StaticType();
  BasketManager::StaticType();
  BasketCollector::StaticType();
  BallThrower::StaticType();
  BasketThrower::StaticType();
  BasketEnemey::StaticType();
  BasketCollectorEnemey::StaticType();
  ChainBall::StaticType();
  ChainSwing::StaticType();
}

}  // namespace cb
