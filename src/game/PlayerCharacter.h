// PlayerCharacter: the one character the player steers, as the folders below the player's own reach it.
// The flow starts, stops, retries and resets it; cameras, signs and exits follow its body; a guide point
// hands itself to its arrow. `Player` is the only kind; `PlayerCharacter::Instance` is the same object
// as `Player::Instance`.
#pragma once

#include "game/Entitie.h"
#include "platform/scene/SingleInstance.h"

namespace cb {

class ArrowGuider;

class PlayerCharacter : public Entitie, public SingleInstance<PlayerCharacter> {
  CB_COMPONENT(PlayerCharacter, Entitie)
 public:
  virtual void StartMoving() {}
  virtual void StopMoving() {}
  virtual void Restart() {}  // retry after a bust
  virtual void reset() {}    // back to the level start
  virtual ArrowGuider* Arrow() const { return nullptr; }  // the guide arrow at the character's feet
};

}  // namespace cb
