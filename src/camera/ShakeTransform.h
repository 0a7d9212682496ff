// ShakeTransform: jiggles its own local position or rotation with smooth noise. Any number of shake
// events run at once and add up; with none running the transform rests at zero under its parent.
#pragma once

#include <vector>

#include "camera/ShakeTransformEventData.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace cb {

class Random;

class ShakeTransform : public Component {
  CB_COMPONENT(ShakeTransform, Component)
 public:
  class ShakeEvent {
   public:
    ShakeEvent(const ShakeTransformEventData::Values& data, Random& random);
    float duration = 0.0f;
    float timeRemaining = 0.0f;
    ShakeTransformEventData::Values data;  // the preset's values, copied: a preset may go away mid-shake
    Vec3 noiseOffset{0.0f};                // noise sampling position per axis
    Vec3 noise{0.0f};                      // this frame's contribution
    ShakeTransformEventData::Target target() const { return data.target; }
    void Update(float deltaTime);
    bool IsAlive() const { return timeRemaining > 0.0f; }
  };

  std::vector<ShakeEvent> shakeEvents;

  void AddShakeEvent(const ShakeTransformEventData& data);
  void AddShakeEvent(float amplitude, float frequency, float duration, const Curve& blendOverLifetime,
                     ShakeTransformEventData::Target target);

  void LateUpdate() override;
};

}  // namespace cb
