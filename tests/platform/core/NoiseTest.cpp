// Two-dimensional Perlin noise: smooth values of about 0 to 1.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Noise.h"

namespace cb {
namespace {

// Samples the noise on a grid from -20 to 20 along both axes, checking range and smoothness at
// each point while gathering the sum, squared sum and extremes from which the later checks judge
// the spread.
TEST(Noise, PerlinStaysInZeroToOneAndIsSmooth) {
  double sum = 0.0, sumSq = 0.0;
  int n = 0;
  // Each starts at the far end of the range, so the first sample replaces both.
  float lo = 1.0f, hi = 0.0f;
  for (float x = -20.0f; x < 20.0f; x += 0.137f) {
    for (float y = -20.0f; y < 20.0f; y += 0.173f) {
      const float v = PerlinNoise(x, y);
      ASSERT_GE(v, 0.0f);
      ASSERT_LE(v, 1.0f);
      EXPECT_LT(std::abs(PerlinNoise(x + 0.001f, y) - v), 0.01f) << "jump at " << x << "," << y;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      sum += v;
      sumSq += double(v) * v;
      ++n;
    }
  }
  const double mean = sum / n;
  EXPECT_NEAR(mean, 0.5, 0.05);
  EXPECT_GT(std::sqrt(sumSq / n - mean * mean), 0.05) << "noise that barely moves";
  EXPECT_LT(lo, 0.25f);
  EXPECT_GT(hi, 0.75f);
  EXPECT_FLOAT_EQ(PerlinNoise(3.0f, -7.0f), 0.5f);  // lattice points
  EXPECT_EQ(PerlinNoise(1.3f, 2.7f), PerlinNoise(1.3f, 2.7f));
}

}  // namespace
}  // namespace cb
