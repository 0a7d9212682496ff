// Haptic feedback: one pulse of a named pattern. Backends: none (silent), recording (tests), and the
// front end's SDL rumble.
#pragma once

#include <vector>

namespace cb {

enum class HapticPattern { Success, Warning, Failure, Light, Medium, Heavy, Rigid, Soft };
const char* HapticPatternName(HapticPattern p);  // "success", "warning", ...

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Play(HapticPattern pattern) = 0;
  virtual void BeginFrame(long long frame) {}  // the world calls it at the start of every frame
};

class SilentHaptics final : public Haptics {
 public:
  void Play(HapticPattern) override {}
};

// Remembers every pulse with the frame it was played in.
class RecordingHaptics final : public Haptics {
 public:
  struct Pulse {
    HapticPattern pattern;
    long long frame;
  };
  void Play(HapticPattern pattern) override { pulses.push_back({pattern, currentFrame}); }
  void BeginFrame(long long frame) override { currentFrame = frame; }
  std::vector<Pulse> pulses;
  long long currentFrame = 0;
};

}  // namespace cb
