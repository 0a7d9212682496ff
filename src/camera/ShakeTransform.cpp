/*
 * Keeps a list of running shakes, each with its own countdown and noise position. AddShakeEvent
 * appends to it, and LateUpdate advances every event, sums the results by target and drops those
 * that have run out.
 */
#include "camera/ShakeTransform.h"

#include "platform/core/Noise.h"
#include "platform/core/Random.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(ShakeTransform)

void ShakeTransform::Reflect(TypeBuilder<ShakeTransform>& t) {}

ShakeTransform::ShakeEvent::ShakeEvent(const ShakeTransformEventData::Values& preset, Random& random)
    : duration(preset.duration), timeRemaining(preset.duration), data(preset) {
  noiseOffset.x = random.Range(0.0f, 32.0f);  // one draw per axis, in axis order
  noiseOffset.y = random.Range(0.0f, 32.0f);
  noiseOffset.z = random.Range(0.0f, 32.0f);
}

void ShakeTransform::ShakeEvent::Update(float deltaTime) {
  timeRemaining -= deltaTime;
  noiseOffset += Vec3(deltaTime * data.frequency);
  // The second coordinate differs per axis, so the axes read different rows of the noise and do
  // not move in step.
  noise = Vec3(PerlinNoise(noiseOffset.x, 0.0f), PerlinNoise(noiseOffset.y, 1.0f), PerlinNoise(noiseOffset.z, 2.0f));
  // Runs from 0 to 1 over the shake: duration 2 with 0.5 left gives 0.75. A zero duration counts
  // as finished, which avoids dividing by zero.
  const float life = duration > 0.0f ? 1.0f - timeRemaining / duration : 1.0f;
  // Subtracting 0.5 centres the noise on zero: a sample of 0.75 with amplitude 2 and blend 1 gives
  // 0.5.
  noise = (noise - Vec3(0.5f)) * data.amplitude * data.blendOverLifetime.Evaluate(life);
}

void ShakeTransform::AddShakeEvent(const ShakeTransformEventData& preset) {
  shakeEvents.emplace_back(preset.values(), world().random());
}

void ShakeTransform::AddShakeEvent(float amplitude, float frequency, float duration, const Curve& blendOverLifetime,
                                   ShakeTransformEventData::Target target) {
  shakeEvents.emplace_back(ShakeTransformEventData::Values{target, amplitude, frequency, duration, blendOverLifetime},
                           world().random());
}

void ShakeTransform::LateUpdate() {
  const float dt = world().time().deltaTime;
  Vec3 positionSum(0.0f), rotationSum(0.0f);
  // Goes backwards so that erasing an entry shifts only those already visited.
  for (std::size_t i = shakeEvents.size(); i-- > 0;) {
    ShakeEvent& e = shakeEvents[i];
    e.Update(dt);
    if (e.target() == ShakeTransformEventData::Target::Rotation) rotationSum += e.noise;
    else positionSum += e.noise;
    if (!e.IsAlive()) shakeEvents.erase(shakeEvents.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Assigned, not added, so empty sums bring the transform back to zero.
  transform().SetLocalPosition(positionSum);
  transform().SetLocalEulerAngles(rotationSum);
}

}  // namespace cb
