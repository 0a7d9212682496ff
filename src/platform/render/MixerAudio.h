// Sound through SDL_mixer: effects on a pool of mixing channels, the music loop on a channel of its
// own. Without an audio device (or without SDL_mixer in the build) it says so once and stays silent;
// SDL_mixer itself is loaded only once a device has opened.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/Audio.h"

namespace cb::render {

struct MixerLibrary;

class MixerAudio final : public AudioOutput {
 public:
  static constexpr int CHANNELS = 24;  // effect voices mixed at once, besides the music

  MixerAudio();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool open() const { return open_; }
  const std::string& driver() const { return driver_; }
  const std::string& error() const { return error_; }  // why it is not open

  bool wantsSamples() const override { return open_; }
  void LoadSound(int sound, int variant, const std::vector<std::int16_t>& samples) override;
  void PlaySound(int sound, int variant, float volume) override;
  void LoadMusic(int track, const std::vector<std::int16_t>& samples) override;
  void PlayMusic(int track, float volume) override;
  void StopMusic() override;
  void SetMusicVolume(float volume) override;
  void SetSuspended(bool suspended) override;

 private:
  struct Clip;
  Clip* Find(std::vector<std::unique_ptr<Clip>>& clips, int id, int variant);
  std::vector<std::unique_ptr<Clip>> sounds_;
  std::vector<std::unique_ptr<Clip>> music_;
  const MixerLibrary* mix_ = nullptr;  // SDL_mixer's functions, once a device has opened
  bool open_ = false;
  bool started_ = false;  // SDL's audio subsystem, started here (with or without a device)
  std::string driver_;
  std::string error_;
};

}  // namespace cb::render
