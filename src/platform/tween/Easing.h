// The easing formulas behind each `Ease` choice: progress 0..1 in, eased progress out (0 at 0 and 1 at 1;
// back and elastic shapes leave 0..1 on the way).
#pragma once

#include "platform/core/Ease.h"

namespace cb::easing {

inline constexpr float DEFAULT_OVERSHOOT = 1.70158f;  // how far the back shapes swing past their ends
inline constexpr int FLASH_COUNT = 3;                 // blinks of the flash shapes

// `Ease::Unset` means the tweens' default, out-quad. `t` is clamped to 0..1.
float Evaluate(Ease ease, float t, float overshoot = DEFAULT_OVERSHOOT);

}  // namespace cb::easing
