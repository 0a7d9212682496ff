// Each easing at its ends and midpoint, against the textbook formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/Easing.h"

namespace cb {
namespace {

// Only the midpoint is listed per shape, since each of them must start at 0 and end at 1. The
// InOut shapes all pass through 0.5 because their halves mirror each other.
TEST(Easing, EveryShapeAtZeroHalfAndOne) {
  const float PI = 3.14159265358979f;
  const float S = easing::DEFAULT_OVERSHOOT;
  struct Case {
    Ease ease;
    float atHalf;
  };
  // The expected values are the formulas with t = 0.5 put in. OutBounce lands in its second arc:
  // 7.5625 * (0.5 - 1.5 / 2.75)^2 is 0.015625, plus 0.75 gives 0.765625, and InBounce is one minus
  // that, 0.234375.
  const Case cases[] = {
      {Ease::Linear, 0.5f},
      {Ease::InSine, 1.0f - std::cos(PI / 4.0f)},
      {Ease::OutSine, std::sin(PI / 4.0f)},
      {Ease::InOutSine, 0.5f},
      {Ease::InQuad, 0.25f},
      {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},
      {Ease::InCubic, 0.125f},
      {Ease::OutCubic, 0.875f},
      {Ease::InOutCubic, 0.5f},
      {Ease::InQuart, 0.0625f},
      {Ease::OutQuart, 0.9375f},
      {Ease::InOutQuart, 0.5f},
      {Ease::InQuint, 0.03125f},
      {Ease::OutQuint, 0.96875f},
      {Ease::InOutQuint, 0.5f},
      {Ease::InExpo, std::pow(2.0f, -5.0f)},
      {Ease::OutExpo, 1.0f - std::pow(2.0f, -5.0f)},
      {Ease::InOutExpo, 0.5f},
      {Ease::InCirc, 1.0f - std::sqrt(0.75f)},
      {Ease::OutCirc, std::sqrt(0.75f)},
      {Ease::InOutCirc, 0.5f},
      {Ease::InElastic, -std::pow(2.0f, -5.0f) * std::sin((5.0f - 10.75f) * 2.0f * PI / 3.0f)},
      {Ease::OutElastic, std::pow(2.0f, -5.0f) * std::sin((5.0f - 0.75f) * 2.0f * PI / 3.0f) + 1.0f},
      {Ease::InOutElastic, 0.5f},
      {Ease::InBack, (S + 1.0f) * 0.125f - S * 0.25f},
      {Ease::OutBack, 1.0f - (S + 1.0f) * 0.125f + S * 0.25f},
      {Ease::InOutBack, 0.5f},
      {Ease::InBounce, 1.0f - 7.5625f * std::pow(0.5f - 1.5f / 2.75f, 2.0f) - 0.75f},
      {Ease::OutBounce, 7.5625f * std::pow(0.5f - 1.5f / 2.75f, 2.0f) + 0.75f},
      {Ease::InOutBounce, 0.5f},
  };
  for (const Case& c : cases) {
    // The name is printed on failure because the loop would otherwise not tell which shape was
    // wrong.
    EXPECT_NEAR(easing::Evaluate(c.ease, 0.0f), 0.0f, 1e-5f) << EaseName(c.ease);
    EXPECT_NEAR(easing::Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f) << EaseName(c.ease);
    EXPECT_NEAR(easing::Evaluate(c.ease, 1.0f), 1.0f, 1e-5f) << EaseName(c.ease);
  }
}

TEST(Easing, UnsetIsOutQuadAndFlashEndsWhereItShould) {
  for (float t : {0.1f, 0.5f, 0.9f})
    EXPECT_FLOAT_EQ(easing::Evaluate(Ease::Unset, t), easing::Evaluate(Ease::OutQuad, t));
  // For the flash shapes only the two ends are checked; the values between them are left open
  // here.
  for (Ease e : {Ease::Flash, Ease::InFlash, Ease::OutFlash, Ease::InOutFlash}) {
    EXPECT_NEAR(easing::Evaluate(e, 0.0f), 0.0f, 1e-5f) << EaseName(e);
    EXPECT_NEAR(easing::Evaluate(e, 1.0f), 1.0f, 1e-5f) << EaseName(e);
  }
  // Progress outside 0..1 is held at the ends.
  EXPECT_FLOAT_EQ(easing::Evaluate(Ease::OutBack, 1.5f), 1.0f);
  // Without the hold, squaring -1 would give 1, so a tween read before its start would jump to its
  // end.
  EXPECT_FLOAT_EQ(easing::Evaluate(Ease::InQuad, -1.0f), 0.0f);
}

}  // namespace
}  // namespace cb
