#include "characters/RadarCone.h"

#include <algorithm>
#include <cmath>

#include "characters/Police.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"
#include "platform/visual/MeshRenderer.h"

namespace cb {

CB_DEFINE_COMPONENT(RadarCone)

void RadarCone::Reflect(TypeBuilder<RadarCone>& t) {
  t.Field("police", &RadarCone::police)
      .Field("color", &RadarCone::color)
      .Field("slices", &RadarCone::slices)
      .Field("height", &RadarCone::height);
}

void RadarCone::Start() {
  if (!police)
    for (Transform* t = &transform(); t && !police; t = t->parent()) police = t->gameObject().GetComponent<Police>();
  slices = std::clamp(slices, 1, MAX_SLICES);
  Build();
}

void RadarCone::Build() {
  wedges_.clear();
  for (int i = 0; i < slices; ++i) {
    MeshRenderer* m = gameObject().AddComponent<MeshRenderer>();
    m->shape = PrimitiveShape::Wedge;
    m->color = color;
    m->castShadows = false;
    wedges_.push_back(m);
  }
  Layout();
}

Vec3 RadarCone::CornerLocal(int i) const {
  const Police* p = police.Get();
  if (!p) return Vec3(0.0f);
  const float half = Police::ConeHalfAngleDegrees(p->detectAngle) * math::DEG2RAD;
  const float a = -half + 2.0f * half * static_cast<float>(i) / static_cast<float>(slices);
  return Vec3(std::sin(a) * p->detectRaduis, height, std::cos(a) * p->detectRaduis);
}

// Each wedge spans one slice with its far corners on the sight circle, so the fan never reaches past
// what the officer sees; its chords fall short of the arc by R(1 - cos(slice / 2)), under a centimetre
// for the default cone.
void RadarCone::Layout() {
  const Police* p = police.Get();
  if (!p) return;
  builtRadius_ = p->detectRaduis;
  builtAngle_ = p->detectAngle;
  const float half = Police::ConeHalfAngleDegrees(p->detectAngle);
  const float slice = 2.0f * half / static_cast<float>(slices);
  const float r = std::max(p->detectRaduis, 0.0f);
  const float length = r * std::cos(0.5f * slice * math::DEG2RAD);
  const float width = 2.0f * r * std::sin(0.5f * slice * math::DEG2RAD);
  // Drawn in the Radar object's frame: it sits at the officer's feet, unturned and unscaled.
  for (int i = 0; i < static_cast<int>(wedges_.size()); ++i) {
    MeshRenderer* m = wedges_[static_cast<std::size_t>(i)].Get();
    if (!m) continue;
    const float yaw = -half + slice * (static_cast<float>(i) + 0.5f);
    m->rotation = Vec3(0.0f, yaw, 0.0f);
    m->center = math::Euler(0.0f, yaw, 0.0f) * Vec3(0.0f, 0.0f, 0.5f * length) + Vec3(0.0f, height, 0.0f);
    m->size = Vec3(width, 1.0f, length);
  }
}

void RadarCone::LateUpdate() {
  const Police* p = police.Get();
  if (p && (p->detectRaduis != builtRadius_ || p->detectAngle != builtAngle_)) Layout();
}

}  // namespace cb
