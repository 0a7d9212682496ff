// SoapTrader: a prison trader that pays each completed trade into the coin wallet, the coins flying
// from the trader's place on screen into the counter.
#pragma once

#include "stations/PrisonTrader.h"

namespace cb {

class SoapTrader : public PrisonTrader {
  CB_COMPONENT(SoapTrader, PrisonTrader)
 public:
  int CoinsPerSoap = 5;  // coins paid out per completed trade

  bool AllowGettingPaid() override { return true; }
  void OnPaid() override;
};

}  // namespace cb
