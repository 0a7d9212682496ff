// The world's clock: frame time, unscaled time, the fixed physics step, time scale and frame count.
#pragma once

#include <cstdint>

namespace cb {

struct Time {
  static constexpr float DEFAULT_FIXED_DELTA = 0.02f;  // seconds per physics step
  static constexpr float MAX_DELTA = 1.0f / 3.0f;      // a stalled frame counts as at most this long

  float deltaTime = 0.0f;          // scaled seconds of the current frame
  float unscaledDeltaTime = 0.0f;  // real seconds of the current frame
  float fixedDeltaTime = DEFAULT_FIXED_DELTA;
  float timeScale = 1.0f;
  double time = 0.0;               // scaled seconds since the world started
  double unscaledTime = 0.0;       // real seconds since the world started
  int targetFrameRate = 60;        // frames per second the front end aims for
  std::int64_t frameCount = 0;     // frames completed

  bool inFixedStep = false;        // true while components run FixedUpdate

  // Starts a frame of `realSeconds` (capped at MAX_DELTA).
  void BeginFrame(float realSeconds);
};

}  // namespace cb
