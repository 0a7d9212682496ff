/*
 * Computes rotations, eased values and matrices as free functions that hold no state of their own.
 * Quaternions go through angle-axis, matrix or dot-product steps, and the scalar helpers build on
 * one another: Repeat supports PingPong and DeltaAngle, and Clamp01 bounds the blend factors. What
 * must survive between frames, such as the velocity of SmoothDamp, stays with the caller and is
 * passed in by reference.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace cb::math {

Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * DEG2RAD, glm::normalize(axis));
}

Quat Euler(const Vec3& d) {
  const Quat qx = AngleAxis(d.x, Right());
  const Quat qy = AngleAxis(d.y, Up());
  const Quat qz = AngleAxis(d.z, Forward());
  // A product of quaternions acts from right to left on a vector, so qz turns it first.
  // EulerAngles assumes this order; changing one means changing both.
  return qy * qx * qz;
}

// Since fmod keeps the sign of its input, -90 stays -90 and then becomes 270. Values within 1e-4
// of 360 turn into 0, so a rounding error just below zero does not read as a full turn.
static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

Vec3 EulerAngles(const Quat& qIn) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // R = Ry * Rx * Rz. GLM stores m[column][row].
  const float r12 = m[2][1];
  float x, y, z;
  // The third column is (sin y cos x, -sin x, cos y cos x). Near x = ±90 degrees cos x vanishes
  // and y and z can no longer be told apart, hence the other branch. Since asin yields -90..90,
  // Euler(100, 0, 0) comes back as about (80, 180, 180), the same rotation.
  if (r12 < 0.9999f && r12 > -0.9999f) {
    x = std::asin(-r12);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: put the whole turn about the vertical axis.
    x = r12 <= -0.9999f ? PI * 0.5f : -PI * 0.5f;
    // With z fixed at 0 the first column is (cos y, 0, -sin y), which still gives y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * RAD2DEG), Wrap360(y * RAD2DEG), Wrap360(z * RAD2DEG)};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  if (glm::dot(forwardIn, forwardIn) < 1e-12f) return Identity();
  const Vec3 f = glm::normalize(forwardIn);
  Vec3 r = glm::cross(upIn, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Up parallel to forward: pick any right axis perpendicular to forward.
    r = glm::cross(std::abs(f.y) < 0.99f ? Up() : Right(), f);
  }
  r = glm::normalize(r);
  // Recomputed from f and r because upIn need not be perpendicular to forward. Both inputs are
  // unit length and at right angles, so u needs no normalising.
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation, and a negative dot product means the blend would go the long
  // way round.
  Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
  Quat r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
  return glm::normalize(r);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

// The absolute dot product treats q and -q as equal, and the cap keeps acos in its domain. Angles
// under about 0.16 degrees become exactly 0, which RotateTowards tests before it divides.
float Angle(const Quat& a, const Quat& b) {
  const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * RAD2DEG;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle <= 0.0f) return to;
  // With 90 degrees to go and maxDegrees 30, the blend factor is 1/3.
  return glm::slerp(from, glm::dot(from, to) < 0.0f ? -to : to, std::min(1.0f, maxDegrees / angle));
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// Using floor wraps negative values upward: Repeat(-30, 360) is -30 + 360 = 330. The clamp catches
// rounding just outside the range; length must be above 0.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }
float PingPong(float t, float length) {
  // One period is there and back: for t = 7 and length 5, Repeat gives 7 and the result is 5 - |7
  // - 5| = 3.
  t = Repeat(t, length * 2.0f);
  return length - std::abs(t - length);
}

// From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Overshot (or already there): stop at the target. A frame of 0 s (the game paused) must not
  // divide by it, or the velocity turns NaN and the follower vanishes when play resumes.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = 0.0f;
  }
  return out;
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDistance || len == 0.0f) return target;
  return current + d / len * maxDistance;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt) {
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
          SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

float Angle(const Vec3& from, const Vec3& to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors slightly past 1, where acos gives NaN.
  return std::acos(std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * RAD2DEG;
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  const float a = Angle(from, to);
  // Forward to Right about Up gives +90, since their cross product is Up.
  return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  const float l2 = glm::dot(v, v);
  return l2 > maxLength * maxLength ? v / std::sqrt(l2) * maxLength : v;
}
Vec2 ClampMagnitude(const Vec2& v, float maxLength) {
  const float l2 = glm::dot(v, v);
  return l2 > maxLength * maxLength ? v / std::sqrt(l2) * maxLength : v;
}

Vec3 SafeNormalize(const Vec3& v) {
  const float l = glm::length(v);
  return l > 1e-6f ? v / l : Vec3(0.0f);
}
Vec2 SafeNormalize(const Vec2& v) {
  const float l = glm::length(v);
  return l > 1e-6f ? v / l : Vec2(0.0f);
}

Mat4 TRS(const Vec3& p, const Quat& r, const Vec3& s) {
  Mat4 m = glm::mat4_cast(r);
  // Scaling the columns of the rotation applies the scale along the local axes, before the turn.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1.0f);
  return m;
}

}  // namespace cb::math
