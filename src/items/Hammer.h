// Hammer: an item that wears out. Each swing uses one point; the last one hides the hammer and tells
// whoever swung it.
#pragma once

#include "game/Items.h"

namespace cb {

class IHammerUse;

class Hammer : public Items {
  CB_COMPONENT(Hammer, Items)
 public:
  int UsePointHealth = 10;    // uses per hammer
  int currentHealthPoint = 0; // uses left
  bool IsInitiated = false;   // currentHealthPoint has been filled

  // One swing. The breaking swing hides the hammer and calls user.BrokeHammer() before returning.
  void use(IHammerUse& user);
  void Revive() { currentHealthPoint = UsePointHealth; }
};

}  // namespace cb
