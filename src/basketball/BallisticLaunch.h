// The launch velocity that carries a ball from one point to another at a given launch angle, under
// the physics world's gravity and its fixed step.
#pragma once

#include <optional>

#include "platform/core/Math.h"

namespace cb {

// The world velocity that leaves `from` at `angleDegrees` above the horizontal, straight towards `to`,
// and passes through `to` at gravity `gravityY` (negative). `fixedStep` is the physics step (0: the
// exact arc): the engine integrates velocity before position, so a body falls gravityY*step*t/2 below
// the exact arc after t seconds; starting a half step's worth of gravity faster upward puts it back on
// the arc at every step. None when no speed reaches `to`: it lies on or above the straight launch line,
// straight above or below `from`, or gravity does not pull down.
std::optional<Vec3> BallisticLaunchVelocity(const Vec3& from, const Vec3& to, float angleDegrees, float gravityY,
                                            float fixedStep);

}  // namespace cb
