// The engine's math conventions on GLM: +Y up, +Z forward, +X right; Euler angles in degrees applied
// z, then x, then y; rotations blended by normalised linear blends.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace cb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

namespace math {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;

inline Vec3 Forward() { return {0.0f, 0.0f, 1.0f}; }
inline Vec3 Right() { return {1.0f, 0.0f, 0.0f}; }
inline Vec3 Up() { return {0.0f, 1.0f, 0.0f}; }
inline Quat Identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation from Euler angles in degrees: first about z, then about x, then about y.
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// The Euler angles (degrees, each in 0..360) that Euler() turns back into `q`.
Vec3 EulerAngles(const Quat& q);

// Rotation whose forward axis is `forward` and whose up axis is as close to `up` as possible.
// A zero forward gives the identity.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up());
Quat AngleAxis(float degrees, const Vec3& axis);
// Normalised linear blend of two rotations (takes the short way round), t clamped to 0..1.
Quat Lerp(const Quat& a, const Quat& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);
// Steps from `from` toward `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);  // degrees between two rotations

inline Vec3 ForwardOf(const Quat& q) { return q * Forward(); }
inline Vec3 RightOf(const Quat& q) { return q * Right(); }
inline Vec3 UpOf(const Quat& q) { return q * Up(); }

float Clamp01(float v);
float Lerp(float a, float b, float t);            // t clamped to 0..1
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);     // 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
float DeltaAngle(float currentDegrees, float targetDegrees);  // shortest signed difference, -180..180
float LerpAngle(float a, float b, float t);
float Repeat(float t, float length);
float PingPong(float t, float length);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);  // t clamped to 0..1
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime);
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);  // degrees
float Angle(const Vec3& from, const Vec3& to);                          // degrees, 0..180
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
Vec2 ClampMagnitude(const Vec2& v, float maxLength);
Vec3 SafeNormalize(const Vec3& v);  // zero stays zero
Vec2 SafeNormalize(const Vec2& v);

// Composes translation, rotation and scale into one matrix (scale first, then rotation, then move).
Mat4 TRS(const Vec3& position, const Quat& rotation, const Vec3& scale);

}  // namespace math
}  // namespace cb
