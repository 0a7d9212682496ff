#include "platform/visual/VisualTypes.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterVisualTypes() {}

}  // namespace cb
