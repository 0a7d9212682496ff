/*
 * Presizes the lists that visual components join and picks the main camera from them.
 */
#include "platform/visual/VisualRegistry.h"

#include "platform/scene/GameObject.h"
#include "platform/visual/Camera.h"

namespace cb {

// These sizes only avoid early reallocation; the lists can grow past them.
VisualRegistry::VisualRegistry(World& world) : System(world) {
  cameras_.reserve(4);
  lights_.reserve(4);
  meshRenderers_.reserve(256);
  spriteRenderers_.reserve(64);
  particleSystems_.reserve(32);
}

Camera* VisualRegistry::mainCamera() const {
  // List order decides between several tagged cameras: the one enabled earliest wins.
  for (Camera* c : cameras_)
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return cameras_.empty() ? nullptr : cameras_.front();
}

}  // namespace cb
