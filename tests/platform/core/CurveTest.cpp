// Curves: cubic Hermite segments between keys, clamped outside them, a straight line by default.
#include <gtest/gtest.h>

#include "platform/core/Curve.h"

namespace cb {
namespace {

TEST(Curve, HermiteSegmentsPassThroughKeysAndFollowTheirSlopes) {
  struct Case {
    const char* what;
    Curve curve;
    float t;
    float expected;
  };
  // A key lists time, value, slope in and slope out. Between flat ends the curve is 3u² - 2u³,
  // with u running from 0 to 1 over the segment, so a quarter gives 0.1875 - 0.03125 = 0.15625.
  const Curve flatEnds({{0, 0, 0, 0}, {1, 1, 0, 0}});
  const Curve steepStart({{0, 0, 0, 2}, {1, 1, 0, 0}});
  const Curve wide({{0, 0, 0, 0}, {2, 2, 0, 0}});         // slopes are per unit of time, not per segment
  // Slopes are multiplied by the segment length of 2. At the middle each end adds 0.125 * 2 * 1,
  // which makes 0.5; unscaled slopes would give 0.25.
  const Curve slopedWide({{0, 0, 0, 1}, {2, 0, -1, 0}});  // a hump: up, then down into the end
  const Curve three({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  const Case cases[] = {
      {"at the first key", flatEnds, 0.0f, 0.0f},
      {"at the last key", flatEnds, 1.0f, 1.0f},
      {"flat ends: smoothstep at a quarter", flatEnds, 0.25f, 0.15625f},
      {"flat ends: half way", flatEnds, 0.5f, 0.5f},
      {"out slope 2 pulls the middle up", steepStart, 0.5f, 0.75f},
      {"segment of length 2", wide, 0.5f, 0.3125f},
      {"slopes scale with the segment length", slopedWide, 1.0f, 0.5f},
      {"at a middle key", three, 0.5f, 1.0f},
      {"inside the second segment", three, 0.75f, 0.5f},
      {"before the first key holds its value", Curve({{0.2f, 3, 5, 5}, {1, 4, 0, 0}}), -1.0f, 3.0f},
      {"after the last key holds its value", Curve({{0, 3, 0, 0}, {0.8f, 4, 5, 5}}), 2.0f, 4.0f},
      {"one key is a constant", Curve({{0.5f, 7, 1, 1}}), 0.9f, 7.0f},
      {"no keys: the straight line", Curve(), 0.3f, 0.3f},
      {"no keys: clamped above", Curve(), 1.5f, 1.0f},
      {"no keys: clamped below", Curve(), -0.5f, 0.0f},
      {"linear shape", Curve::Linear(), 0.3f, 0.3f},
      {"linear between other ends", Curve::Linear(0, 10, 1, 20), 0.25f, 12.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.what;
}

TEST(Curve, KeysAddedOutOfOrderAreSortedAndShapesHaveNames) {
  Curve c;
  c.AddKey({1, 1, 0, 0});
  c.AddKey({0, 0, 0, 0});
  // The same value as the flat-ended curve above, so the key added last has become the first.
  EXPECT_NEAR(c.Evaluate(0.25f), 0.15625f, 1e-5f);
  Curve named;
  EXPECT_TRUE(Curve::FromName("easeInOut", named));
  EXPECT_NEAR(named.Evaluate(0.25f), 0.15625f, 1e-5f);
  EXPECT_TRUE(Curve::FromName("one", named));
  // An exact comparison, as this shape is a constant and needs no tolerance.
  EXPECT_EQ(named.Evaluate(0.4f), 1.0f);
  // An unknown name is answered with false, so the caller has to check the result.
  EXPECT_FALSE(Curve::FromName("wobbly", named));
}

}  // namespace
}  // namespace cb
