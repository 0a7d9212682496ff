/*
 * Keeps effects and music loops in vectors whose indices are their ids, renders samples when the
 * output wants them, and decides which starts go through. An effect is rendered in all its
 * variants when it is defined, a loop not before PlayMusic first starts it. The output is not
 * asked what is sounding: each effect stores end times on the unscaled clock, and a voice is free
 * once its time has passed. music_ holds the wanted loop, and musicStarted_ tells whether the
 * output was told to play it.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/scene/World.h"
#include "platform/services/Audio.h"

namespace cb {

AudioSystem::AudioSystem(World& world) : System(world) {
  sounds_.reserve(32);
  tracks_.reserve(8);
}

double AudioSystem::Now() const { return world().time().unscaledTime; }

int AudioSystem::DefineSound(std::string_view name, const SoundRecipe& recipe) {
  int id = FindSound(name);
  if (id < 0) {
    id = static_cast<int>(sounds_.size());
    sounds_.push_back(Sound{std::string(name), recipe});
  }
  // Redefining keeps the id, the voice end times and the last start, so copies already sounding
  // still count against the limit.
  Sound& s = sounds_[static_cast<std::size_t>(id)];
  s.recipe = recipe;
  // Play and ActiveVoices index voiceEnds up to this number, so it must not exceed the array's
  // MAX_VOICES.
  s.recipe.maxVoices = std::clamp(recipe.maxVoices, 1, MAX_VOICES);
  // Busy for as long as the lowest variant rings.
  s.length = synth::Length(recipe) / std::max(0.1f, synth::VariantPitch(recipe, 0));
  AudioOutput& out = world().audio();
  if (out.wantsSamples()) {
    std::vector<std::int16_t> samples;
    for (int v = 0; v < synth::VARIANTS; ++v) {
      synth::RenderSound(s.recipe, synth::VariantPitch(s.recipe, v), AudioOutput::SAMPLE_RATE, samples);
      out.LoadSound(id, v, samples);
    }
  }
  return id;
}

int AudioSystem::FindSound(std::string_view name) const {
  for (std::size_t i = 0; i < sounds_.size(); ++i)
    if (sounds_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AudioSystem::ActiveVoices(int sound) const {
  if (sound < 0 || sound >= static_cast<int>(sounds_.size())) return 0;
  const Sound& s = sounds_[static_cast<std::size_t>(sound)];
  const double now = Now();
  int n = 0;
  for (int i = 0; i < s.recipe.maxVoices; ++i) n += s.voiceEnds[static_cast<std::size_t>(i)] > now ? 1 : 0;
  return n;
}

bool AudioSystem::Play(int sound, float volume) {
  if (!soundOn_ || sound < 0 || sound >= static_cast<int>(sounds_.size())) return false;
  Sound& s = sounds_[static_cast<std::size_t>(sound)];
  const double now = Now();
  // With the default minGap of 0.04, a start 0.03 s after the last one is dropped. Dropped starts
  // leave lastStart alone, so a steady stream of calls cannot silence the effect.
  if (now - s.lastStart < s.recipe.minGap) return false;
  double* free = nullptr;
  for (int i = 0; i < s.recipe.maxVoices && !free; ++i)
    if (s.voiceEnds[static_cast<std::size_t>(i)] <= now) free = &s.voiceEnds[static_cast<std::size_t>(i)];
  if (!free) return false;
  *free = now + s.length;
  s.lastStart = now;
  const int variant = pitch_.Range(0, synth::VARIANTS);
  world().audio().PlaySound(sound, variant, std::clamp(volume, 0.0f, 1.0f));
  return true;
}

int AudioSystem::DefineMusic(std::string_view name, const MusicRecipe& recipe) {
  int id = FindMusic(name);
  if (id < 0) {
    id = static_cast<int>(tracks_.size());
    tracks_.push_back(Track{std::string(name), recipe});
  }
  tracks_[static_cast<std::size_t>(id)].recipe = recipe;
  // Makes the next start render the new recipe. If this loop is playing now, it carries on with
  // its old samples.
  tracks_[static_cast<std::size_t>(id)].loaded = false;
  return id;
}

int AudioSystem::FindMusic(std::string_view name) const {
  for (std::size_t i = 0; i < tracks_.size(); ++i)
    if (tracks_[i].name == name) return static_cast<int>(i);
  return -1;
}

void AudioSystem::PlayMusic(int track) {
  if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
  // Keeps a playing loop from starting over, and leaves a track already remembered while music is
  // off as it is.
  if (track == music_ && (musicStarted_ || !musicOn_)) return;
  music_ = track;
  musicStarted_ = false;
  if (!musicOn_) return;
  AudioOutput& out = world().audio();
  Track& t = tracks_[static_cast<std::size_t>(track)];
  if (out.wantsSamples() && !t.loaded) {
    std::vector<std::int16_t> samples;
    synth::RenderMusic(t.recipe, AudioOutput::SAMPLE_RATE, samples);
    out.LoadMusic(track, samples);
    t.loaded = true;
  }
  out.PlayMusic(track, 1.0f);
  musicStarted_ = true;
}

void AudioSystem::StopMusic() {
  // Forgetting the track also keeps SetMusicOn from bringing it back later.
  music_ = -1;
  if (musicStarted_) world().audio().StopMusic();
  musicStarted_ = false;
}

void AudioSystem::SetMusicOn(bool on) {
  if (on == musicOn_) return;
  musicOn_ = on;
  if (!on) {
    // music_ is kept, so switching music on again can find the loop.
    if (musicStarted_) world().audio().StopMusic();
    musicStarted_ = false;
  } else if (music_ >= 0) {
    // Going through PlayMusic also renders a loop that was first asked for while music was off.
    const int track = music_;
    music_ = -1;
    PlayMusic(track);
  }
}

}  // namespace cb
