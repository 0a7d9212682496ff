/*
 * Exposes a light's settings by name, and keeps the light in the VisualRegistry's list from
 * OnEnable to OnDisable.
 */
#include "platform/visual/Light.h"

#include "platform/scene/World.h"
#include "platform/visual/VisualRegistry.h"

namespace cb {

CB_DEFINE_COMPONENT(Light)

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("shadows", &Light::shadows)
      .Method("SetEnabled", &Component::SetEnabled);
}

Vec3 Light::direction() const { return transform().forward(); }

void Light::OnEnable() {
  VisualRegistry::Join(world().GetSystem<VisualRegistry>().lights_, this);
}
void Light::OnDisable() {
  // The registry is looked up and checked first, so nothing is done when the world has none.
  if (auto* r = world().FindSystem<VisualRegistry>()) VisualRegistry::Leave(r->lights_, this);
}

}  // namespace cb
