// Animation curves: keys with time, value and in/out slopes, evaluated with cubic Hermite segments.
// Outside the first and last key the curve holds their values. With no keys it is the straight line
// from (0, 0) to (1, 1).
#pragma once

#include <string_view>
#include <vector>

namespace cb {

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  float inSlope = 0.0f;
  float outSlope = 0.0f;
};

class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<CurveKey> keys);

  static Curve Linear(float t0 = 0.0f, float v0 = 0.0f, float t1 = 1.0f, float v1 = 1.0f);
  static Curve EaseInOut(float t0 = 0.0f, float v0 = 0.0f, float t1 = 1.0f, float v1 = 1.0f);
  static Curve Constant(float value);
  // A common shape by name: "linear", "easeInOut", "easeIn", "easeOut", "one", "zero".
  // Returns false when the name is unknown.
  static bool FromName(std::string_view name, Curve& out);

  float Evaluate(float t) const;

  const std::vector<CurveKey>& keys() const { return keys_; }
  void AddKey(CurveKey key);  // keeps keys sorted by time

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace cb
