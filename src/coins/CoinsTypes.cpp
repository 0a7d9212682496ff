#include "coins/CoinsTypes.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterCoinsTypes() {}

}  // namespace cb
