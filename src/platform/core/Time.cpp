/*
 * Advances both clocks from one capped frame length; a negative time scale stops only scaled time.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace cb {

void Time::BeginFrame(float realSeconds) {
  unscaledDeltaTime = std::clamp(realSeconds, 0.0f, MAX_DELTA);
  deltaTime = unscaledDeltaTime * std::max(0.0f, timeScale);
  time += deltaTime;
  unscaledTime += unscaledDeltaTime;
}

}  // namespace cb
