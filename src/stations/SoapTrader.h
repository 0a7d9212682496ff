// SoapTrader: a prison trader that pays each completed trade into the coin wallet, the coins flying
// from the trader's place on screen into the counter.
#pragma once

#include <deque>

#include "stations/PrisonTrader.h"

namespace cb {

class SoapTrader : public PrisonTrader {
  CB_COMPONENT(SoapTrader, PrisonTrader)
 public:
  int CoinsPerSoap = 5;  // coins paid out per completed trade

  bool AllowGettingPaid() override { return true; }
  void OnDrawn() override;  // the trade's coins are saved with the balance before they fly
  void OnPaid() override;

 private:
  // Coins of trades whose soap is still in the air, oldest first: the soap has left the player's saved
  // stack, so the coins are already in the saved balance and a quit before the landing loses neither
  // (a trader that goes before its batch lands leaves them there: the next start shows them).
  std::deque<int> promised_;
};

}  // namespace cb
