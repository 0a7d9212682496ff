#include "player/PlayerTypes.h"

#include "player/Player.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterPlayerTypes() { Player::StaticType(); }

}  // namespace cb
