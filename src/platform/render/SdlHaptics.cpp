/*
 * Opens the first haptic device that can rumble at construction, and turns each pattern into one
 * strength and length played on it; with no such device, playing does nothing.
 */
#include "platform/render/SdlHaptics.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace cb::render {

SdlHaptics::SdlHaptics() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    Log::Warning("haptics: no haptic support on this machine; pulses are silent");
    return;
  }
  for (int i = 0; i < SDL_NumHaptics() && !device_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    // Rumble has to be initialised before it can be played, so a device that opens but fails
    // either check is closed and the next index is tried.
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      device_ = h;
    } else if (h) {
      SDL_HapticClose(h);
    }
  }
  if (!device_) Log::Warning("haptics: no rumble device found; pulses are silent");
}

SdlHaptics::~SdlHaptics() {
  // The device goes first, while the haptic subsystem it belongs to is still up.
  if (device_) SDL_HapticClose(device_);
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

SdlHaptics::Pulse SdlHaptics::PulseFor(HapticPattern p) {
  switch (p) {
    case HapticPattern::Success: return {0.6f, 120};
    case HapticPattern::Warning: return {0.7f, 180};
    case HapticPattern::Failure: return {0.9f, 250};
    case HapticPattern::Light: return {0.25f, 30};
    case HapticPattern::Medium: return {0.5f, 45};
    case HapticPattern::Heavy: return {0.85f, 60};
    case HapticPattern::Rigid: return {0.7f, 20};
    case HapticPattern::Soft: return {0.3f, 50};
  }
  return {0.5f, 40};
}

void SdlHaptics::Play(HapticPattern pattern) {
  if (!device_) return;
  const Pulse pulse = PulseFor(pattern);
  SDL_HapticRumblePlay(device_, pulse.strength, pulse.milliseconds);
}

}  // namespace cb::render
