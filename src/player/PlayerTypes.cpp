#include "player/PlayerTypes.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterPlayerTypes() {}

}  // namespace cb
