// Audio output: where synthesised sounds and music loops go. Backends: none (silent; headless runs
// never even render samples), recording (tests), and the front end's SDL_mixer output.
// The sound rules (voices per effect, pitch variation, on/off) live in AudioSystem, not here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cb {

class AudioOutput {
 public:
  static constexpr int SAMPLE_RATE = 44100;  // mono 16-bit samples at this rate

  virtual ~AudioOutput() = default;
  // False: nothing would be heard, so sounds are never rendered (headless runs, no device).
  virtual bool wantsSamples() const { return false; }
  // A rendered effect, one buffer per pitch variant; `sound` and `variant` name it from then on.
  virtual void LoadSound(int sound, int variant, const std::vector<std::int16_t>& samples) {}
  virtual void PlaySound(int sound, int variant, float volume) {}
  // One music loop at a time; a new one replaces the playing one.
  virtual void LoadMusic(int track, const std::vector<std::int16_t>& samples) {}
  virtual void PlayMusic(int track, float volume) {}
  virtual void StopMusic() {}
  virtual void SetMusicVolume(float volume) {}
  // The whole output held (the app went to the background) or let go.
  virtual void SetSuspended(bool suspended) {}
};

class SilentAudio final : public AudioOutput {};

// Remembers what would have been heard.
class RecordingAudio final : public AudioOutput {
 public:
  struct Voice {
    int sound;
    int variant;
    float volume;
  };
  bool wantsSamples() const override { return renderSamples; }
  void LoadSound(int sound, int variant, const std::vector<std::int16_t>& samples) override {
    loadedSamples += static_cast<long long>(samples.size());
  }
  void PlaySound(int sound, int variant, float volume) override { voices.push_back({sound, variant, volume}); }
  void LoadMusic(int track, const std::vector<std::int16_t>& samples) override {
    loadedSamples += static_cast<long long>(samples.size());
  }
  void PlayMusic(int track, float volume) override {
    musicTrack = track;
    musicVolume = volume;
  }
  void StopMusic() override { musicTrack = -1; }
  void SetMusicVolume(float volume) override { musicVolume = volume; }
  void SetSuspended(bool s) override { suspended = s; }

  bool renderSamples = false;
  long long loadedSamples = 0;
  std::vector<Voice> voices;
  int musicTrack = -1;
  float musicVolume = 0.0f;
  bool suspended = false;
};

}  // namespace cb
