/*
 * Holds the settings of one shake preset, filled either from the scene through the reflected
 * fields or from code through Init.
 */
#include "camera/ShakeTransformEventData.h"

namespace cb {

CB_DEFINE_COMPONENT(ShakeTransformEventData)

void ShakeTransformEventData::Reflect(TypeBuilder<ShakeTransformEventData>& t) {
  t.Field("target", &ShakeTransformEventData::target)
      .Field("amplitude", &ShakeTransformEventData::amplitude)
      .Field("frequency", &ShakeTransformEventData::frequency)
      .Field("duration", &ShakeTransformEventData::duration)
      .Field("blendOverLifetime", &ShakeTransformEventData::blendOverLifetime);
}

Curve ShakeTransformEventData::DefaultBlend() {
  // The blend starts at 0, reaches 1 a fifth of the way through the shake and returns to 0 at its
  // end, so the motion fades in quickly and dies away slowly.
  return Curve({{0.0f, 0.0f, 0.0f, 4.0f * 3.14159265358979f}, {0.2f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
}

void ShakeTransformEventData::Init(float amplitude_, float frequency_, float duration_, const Curve& blendOverLifetime_,
                                   Target target_) {
  amplitude = amplitude_;
  frequency = frequency_;
  duration = duration_;
  blendOverLifetime = blendOverLifetime_;
  target = target_;
}

}  // namespace cb
