/*
 * Evaluates a value over time with cubic Hermite pieces between keys that carry a slope on either
 * side. The constructor and AddKey keep keys_ sorted by time, which the binary search in Evaluate
 * depends on. Beyond the first and last key the end values hold.
 */
#include "platform/core/Curve.h"

#include <algorithm>

namespace cb {

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) { return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}}); }

Curve Curve::Constant(float value) { return Curve({{0, value, 0, 0}, {1, value, 0, 0}}); }

// An unknown name returns false and leaves `out` untouched.
bool Curve::FromName(std::string_view name, Curve& out) {
  if (name == "linear") out = Linear();
  else if (name == "easeInOut") out = EaseInOut();
  else if (name == "easeIn") out = Curve({{0, 0, 0, 0}, {1, 1, 2, 2}});
  else if (name == "easeOut") out = Curve({{0, 0, 2, 2}, {1, 1, 0, 0}});
  else if (name == "one") out = Constant(1.0f);
  else if (name == "zero") out = Constant(0.0f);
  else return false;
  return true;
}

void Curve::AddKey(CurveKey key) {
  // upper_bound places a new key after those with the same time, matching the stable sort in the
  // constructor.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const CurveKey& k) { return t < k.time; });
  keys_.insert(it, key);
}

float Curve::Evaluate(float t) const {
  // Without keys the curve is t itself, clamped to 0..1.
  if (keys_.empty()) return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  if (keys_.size() == 1 || t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The checks above leave t between the first and last key, so the key found has a neighbour
  // before it.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const CurveKey& k) { return x < k.time; });
  const CurveKey& b = *it;
  const CurveKey& a = *(it - 1);
  const float dt = b.time - a.time;
  if (dt <= 0.0f) return b.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Slopes are per unit of time, hence the factor dt. For "easeIn" at 0.5, h01 is 0.5 and h11 is
  // -0.125, giving 0.5 - 0.125 * 2 = 0.25.
  return h00 * a.value + h10 * dt * a.outSlope + h01 * b.value + h11 * dt * b.inSlope;
}

}  // namespace cb
