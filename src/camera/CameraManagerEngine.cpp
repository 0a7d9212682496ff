// CameraManager: the main camera whose field of view and rotation a game reset restores.
#include "camera/CameraManager.h"

#include "platform/scene/World.h"
#include "platform/visual/Camera.h"

namespace cb {

void CameraManager::FindCamera() {
  if (cam) return;
  cam = Camera::main(world());
  if (const Camera* c = cam.Get()) orgFov = c->fieldOfView;
}

void CameraManager::ReadOrgFov() {
  if (const Camera* c = cam.Get()) orgFov = c->fieldOfView;
}

void CameraManager::RestoreCameraFov() {
  if (Camera* c = cam.Get()) c->fieldOfView = orgFov;
}

Transform* CameraManager::CameraTransform() const {
  const Camera* c = cam.Get();
  return c ? &c->transform() : nullptr;
}

}  // namespace cb
