// AudioSystem: the world's sounds. Effects and music loops are defined by name from synthesiser
// parameters; playing an effect goes through its voice limit (at most `maxVoices` at once, starts
// closer than `minGap` dropped) and picks one of its pitch variants, so a burst of pick-ups is a
// patter, not a wall of noise. Sound and music switch on and off here. Time is the world's unscaled
// clock; pitches come from the system's own generator, so sounds never change the game's random draws.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/core/Random.h"
#include "platform/scene/System.h"

namespace cb {

class AudioSystem final : public System {
 public:
  static constexpr int MAX_VOICES = 8;  // the most any effect may ask for

  explicit AudioSystem(World& world);
  int Order() const override { return 950; }

  // Defines (or redefines) an effect; returns its id. Rendered at once when the output wants samples.
  int DefineSound(std::string_view name, const SoundRecipe& recipe);
  int FindSound(std::string_view name) const;  // -1 when unknown
  // Plays an effect at `volume` times its own level. False when nothing started: sound off, an
  // unknown id, every voice busy or the last start too recent.
  bool Play(int sound, float volume = 1.0f);
  bool Play(std::string_view name, float volume = 1.0f) { return Play(FindSound(name), volume); }
  int ActiveVoices(int sound) const;  // copies of the effect sounding now

  int DefineMusic(std::string_view name, const MusicRecipe& recipe);
  int FindMusic(std::string_view name) const;
  // Starts the loop (rendered on first use); the one already playing carries on. Remembered while
  // music is off, and heard once it is switched on.
  void PlayMusic(int track);
  void StopMusic();
  int currentMusic() const { return music_; }

  void SetSoundOn(bool on) { soundOn_ = on; }
  void SetMusicOn(bool on);
  bool soundOn() const { return soundOn_; }
  bool musicOn() const { return musicOn_; }

 private:
  struct Sound {
    std::string name;
    SoundRecipe recipe;
    float length = 0.0f;  // seconds at the lowest pitch: a voice is busy this long
    std::array<double, MAX_VOICES> voiceEnds{};
    double lastStart = -1e9;
  };
  struct Track {
    std::string name;
    MusicRecipe recipe;
    bool loaded = false;
  };
  double Now() const;

  std::vector<Sound> sounds_;
  std::vector<Track> tracks_;
  Random pitch_{0x50D5u};
  int music_ = -1;
  bool soundOn_ = true;
  bool musicOn_ = true;
  bool musicStarted_ = false;  // the output is playing music_
};

}  // namespace cb
