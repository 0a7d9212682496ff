// S_PassiveIncomeRoom: a service room. It produces only while a character is using it: a character
// finds it through PassiveIncomeManager, reserves it (isOnRecerve), walks there and calls StartAction;
// one production period later the character is told its use is over and the room is free again.
#pragma once

#include <functional>

#include "stations/IncomeRoom.h"

namespace cb {

class S_PassiveIncomeRoom : public IncomeRoom {
  CB_COMPONENT(S_PassiveIncomeRoom, IncomeRoom)
 public:
  bool isOnRecerve = false;  // a character reserved the room and is on its way
  bool startUsing = false;   // a character is using it; only then does the period run
  std::function<void()> onDoneCallback;  // tells the using character its use is over

  void StartAction(std::function<void()> onDone);
  void DoneUsing();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

}  // namespace cb
