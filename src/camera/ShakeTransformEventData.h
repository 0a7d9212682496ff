// ShakeTransformEventData: a shake preset (kept on a template object and shared): what it moves, how
// far, how fast the noise runs, how long it lasts and its strength over its lifetime.
#pragma once

#include "platform/core/Curve.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

class ShakeTransformEventData : public Component {
  CB_COMPONENT(ShakeTransformEventData, Component)
 public:
  enum class Target { Position = 0, Rotation = 1 };

  // A steep rise to full strength at a fifth of the lifetime, then a fall to 0 at its end.
  static Curve DefaultBlend();

  Target target = Target::Position;
  float amplitude = 1.0f;  // world units for position, degrees for rotation
  float frequency = 1.0f;  // noise advance per second
  float duration = 1.0f;   // seconds, positive
  Curve blendOverLifetime = DefaultBlend();

  // The values a running shake keeps.
  struct Values {
    Target target = Target::Position;
    float amplitude = 1.0f;
    float frequency = 1.0f;
    float duration = 1.0f;
    Curve blendOverLifetime;
  };
  Values values() const { return {target, amplitude, frequency, duration, blendOverLifetime}; }

  void Init(float amplitude_, float frequency_, float duration_, const Curve& blendOverLifetime_, Target target_);
};

template <>
struct EnumInfo<ShakeTransformEventData::Target> {
  static constexpr bool defined = true;
  static std::vector<std::pair<std::string, int>> Values() { return {{"Position", 0}, {"Rotation", 1}}; }
};

}  // namespace cb
