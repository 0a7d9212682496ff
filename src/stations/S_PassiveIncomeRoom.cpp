/*
 * Runs one production period per use: StartAction stores the callback and sets startUsing, Update
 * counts generateTime up to generateRate, then produces and ends the use through DoneUsing. The
 * room is listed with PassiveIncomeManager only between OnEnable and OnDisable.
 */
#include "stations/S_PassiveIncomeRoom.h"

#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "stations/PassiveIncomeManager.h"

namespace cb {

CB_DEFINE_COMPONENT(S_PassiveIncomeRoom)

void S_PassiveIncomeRoom::Reflect(TypeBuilder<S_PassiveIncomeRoom>& t) {
  t.Field("isOnRecerve", &S_PassiveIncomeRoom::isOnRecerve)
      .Field("startUsing", &S_PassiveIncomeRoom::startUsing)
      .Method("DoneUsing", &S_PassiveIncomeRoom::DoneUsing);
}

void S_PassiveIncomeRoom::OnEnable() {
  IncomeRoom::OnEnable();
  PassiveIncomeManager::AddPassiveIncomeRoom(this);
}

void S_PassiveIncomeRoom::OnDisable() {
  IncomeRoom::OnDisable();
  PassiveIncomeManager::RemovePassiveIncomeRoom(this);
}

void S_PassiveIncomeRoom::StartAction(std::function<void()> onDone) {
  onDoneCallback = std::move(onDone);
  startUsing = true;
}

void S_PassiveIncomeRoom::DoneUsing() {
  // Both flags are cleared before the callback runs; clearing them afterwards would wipe out a new
  // use started inside it.
  isOnRecerve = false;
  startUsing = false;
  if (onDoneCallback) {
    std::function<void()> done = onDoneCallback;  // the callback may start a new use
    done();
  }
}

void S_PassiveIncomeRoom::Update() {
  // With space left, an unused room's timer is held at zero. At full capacity it neither advances
  // nor resets, so a use in progress waits for space.
  if (currentCapacity < MaxCapacity) generateTime = startUsing ? generateTime + world().time().deltaTime : 0.0f;
  ShowProgress();  // also while full and standing still: not the last period's overshoot for good
  if (generateTime >= generateRate) {
    generateTime = 0.0f;
    if (currentCapacity < MaxCapacity) Produce();
    DoneUsing();
  }
  WalkShownCount();
}

}  // namespace cb
