#include "stations/PassiveIncomeRoom.h"

#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(PassiveIncomeRoom)

void PassiveIncomeRoom::Reflect(TypeBuilder<PassiveIncomeRoom>&) {}

void PassiveIncomeRoom::Update() {
  if (currentCapacity < MaxCapacity) generateTime += world().time().deltaTime;
  ShowProgress();  // also while full and standing still: not the last period's overshoot (102%) for good
  if (generateTime >= generateRate) {
    generateTime = 0.0f;
    if (currentCapacity < MaxCapacity) Produce();
  }
  WalkShownCount();
}

}  // namespace cb
