#include "platform/physics/PhysicsTypes.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterPhysicsTypes() {}

}  // namespace cb
