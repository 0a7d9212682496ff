#include "camera/CameraTypes.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterCameraTypes() {}

}  // namespace cb
