// CameraManager: the main camera it restores at a game reset.
#include "camera/CameraManager.h"

#include "platform/scene/World.h"

namespace cb {

void CameraManager::FindCamera() {}
void CameraManager::RestoreCameraFov() {}
Transform* CameraManager::CameraTransform() const { return nullptr; }

}  // namespace cb
