/*
 * Maps progress to eased progress through one switch in Evaluate, with OutBounce and Flash as
 * helpers for the shapes that several cases share. No state is kept, so a result depends on the
 * arguments alone. The InOut shapes run a squeezed "in" half up to t = 0.5 and an "out" half after
 * it; apart from the flash one, the halves meet at 0.5. The overshoot `s` matters to the three
 * back shapes only.
 */
#include "platform/tween/Easing.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace cb::easing {
namespace {

constexpr float PI = math::PI;

// Four parabolas of the same steepness, each shifted to its own low point. N equals D squared, so
// the first arc reaches exactly 1 at t = 1/D, and the added constants make every later arc begin
// and end at 1 too. For t = 0.5 the second arc applies: t becomes about -0.045 and the result is
// about 0.766. Changing one constant alone makes the value jump where two arcs meet.
float OutBounce(float t) {
  constexpr float N = 7.5625f;
  constexpr float D = 2.75f;
  if (t < 1.0f / D) return N * t * t;
  if (t < 2.0f / D) {
    t -= 1.5f / D;
    return N * t * t + 0.75f;
  }
  if (t < 2.5f / D) {
    t -= 2.25f / D;
    return N * t * t + 0.9375f;
  }
  t -= 2.625f / D;
  return N * t * t + 0.984375f;
}

// The flash shapes blink between the ends FLASH_COUNT times while an envelope carries them to the end.
float Flash(float envelope, float t) {
  // The factor is odd (7 for 3 blinks), so the cosine is -1 at t = 1 and the blink ends fully on;
  // an even factor would end it at 0. The blink is 0 at t = 0, 2/7, 4/7 and 6/7.
  const float blink = 0.5f * (1.0f - std::cos(PI * static_cast<float>(2 * FLASH_COUNT + 1) * t));
  return envelope * blink;
}

}  // namespace

float Evaluate(Ease ease, float t, float s) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * PI / 2.0f);
    case Ease::OutSine: return std::sin(t * PI / 2.0f);
    case Ease::InOutSine: return -(std::cos(PI * t) - 1.0f) / 2.0f;
    case Ease::InQuad: return t * t;
    case Ease::Unset:
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8.0f * std::pow(t, 4.0f) : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case Ease::InQuint: return std::pow(t, 5.0f);
    case Ease::OutQuint: return 1.0f - std::pow(1.0f - t, 5.0f);
    case Ease::InOutQuint: return t < 0.5f ? 16.0f * std::pow(t, 5.0f) : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
    // The power alone gives about 0.001 at t = 0, so the exact end is returned instead. The other
    // exponential and elastic cases guard their ends likewise.
    case Ease::InExpo: return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo: return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t == 0.0f || t == 1.0f) return t;
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                      : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    case Ease::InElastic: {
      if (t == 0.0f || t == 1.0f) return t;
      constexpr float C = 2.0f * PI / 3.0f;
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * C);
    }
    case Ease::OutElastic: {
      if (t == 0.0f || t == 1.0f) return t;
      constexpr float C = 2.0f * PI / 3.0f;
      return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * C) + 1.0f;
    }
    case Ease::InOutElastic: {
      if (t == 0.0f || t == 1.0f) return t;
      constexpr float C = 2.0f * PI / 4.5f;
      return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * C)) / 2.0f
                      : std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * C) / 2.0f + 1.0f;
    }
    case Ease::InBack: return (s + 1.0f) * t * t * t - s * t * t;
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      const float c = s * 1.525f;
      return t < 0.5f ? (4.0f * t * t * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                      : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c + 1.0f) * (2.0f * t - 2.0f) + c) + 2.0f) / 2.0f;
    }
    // An "in" shape is its "out" shape turned round in both time and value.
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    case Ease::Flash: return Flash(t, t);
    case Ease::InFlash: return Flash(t * t, t);
    case Ease::OutFlash: return Flash(1.0f - (1.0f - t) * (1.0f - t), t);
    case Ease::InOutFlash: return Flash(t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f, t);
    case Ease::COUNT: break;
  }
  // Reached for COUNT or a value outside the enum: the clamped progress, which is linear.
  return t;
}

}  // namespace cb::easing
