/*
 * Turns its object each frame to share the main camera's orientation.
 */
#include "flow/LookAtCam.h"

#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/visual/Camera.h"

namespace cb {

CB_DEFINE_COMPONENT(LookAtCam)

void LookAtCam::Reflect(TypeBuilder<LookAtCam>& t) {}

void LookAtCam::Start() { cam = Camera::main(world()); }

void LookAtCam::Update() {
  const Camera* c = cam.Get();
  if (!c) return;
  const Transform& camera = c->transform();
  // Aims along the camera's forward axis, not at its position, so billboards stay parallel.
  transform().LookAt(transform().position() + camera.forward(), camera.up());
}

}  // namespace cb
