#include "basketball/BallisticLaunch.h"

#include <cmath>

namespace cb {

std::optional<Vec3> BallisticLaunchVelocity(const Vec3& from, const Vec3& to, float angleDegrees, float gravityY,
                                            float fixedStep) {
  const Vec2 flat(to.x - from.x, to.z - from.z);
  const float d = glm::length(flat);  // horizontal distance
  const float h = to.y - from.y;      // rise
  const float k = std::tan(angleDegrees * 0.017453292f);
  const float denominator = 2.0f * (h - d * k);
  // Below the launch line the denominator is negative and so is d*d*g: the root is real.
  if (!(d > 1e-4f) || !(gravityY < 0.0f) || !(denominator < 0.0f) || !std::isfinite(k)) return std::nullopt;
  const float v = std::sqrt(d * (d * gravityY) / denominator);
  if (!std::isfinite(v)) return std::nullopt;
  const Vec2 dir = flat / d;
  Vec3 velocity(dir.x * v, k * v, dir.y * v);
  velocity.y -= gravityY * fixedStep * 0.5f;
  return velocity;
}

}  // namespace cb
