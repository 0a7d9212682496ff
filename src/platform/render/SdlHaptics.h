// Haptic pulses as rumble on the first device SDL finds that can rumble; without one, a single
// warning and silence.
#pragma once

#include <memory>

#include "platform/services/Haptics.h"

struct _SDL_Haptic;  // SDL's device handle; SDL.h stays in the .cpp

namespace cb::render {

class SdlHaptics final : public Haptics {
 public:
  SdlHaptics();
  ~SdlHaptics() override;
  void Play(HapticPattern pattern) override;
  bool hasDevice() const { return device_ != nullptr; }

  // Strength 0..1 and length in milliseconds of each pattern's rumble.
  struct Pulse {
    float strength;
    unsigned milliseconds;
  };
  static Pulse PulseFor(HapticPattern pattern);

 private:
  ::_SDL_Haptic* device_ = nullptr;
};

}  // namespace cb::render
