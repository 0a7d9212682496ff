#include "platform/render/MixerAudio.h"

#include <SDL.h>
#if CB_HAVE_MIXER
#include "platform/render/MixerLibrary.h"
#endif

#include <algorithm>


namespace cb::render {

// A rendered clip as the synthesiser made it (mono, 16-bit, SAMPLE_RATE); the chunk points into `pcm`.
struct MixerAudio::Clip {
  int id = -1;
  int variant = 0;
  std::vector<std::int16_t> pcm;
#if CB_HAVE_MIXER
  const MixerLibrary* mix = nullptr;
  Mix_Chunk* chunk = nullptr;
  ~Clip() {
    if (chunk) mix->FreeChunk(chunk);
  }
#endif
};

namespace {
constexpr int MUSIC_CHANNEL = 0;  // reserved: effects never take it
}  // namespace

MixerAudio::MixerAudio() {
#if CB_HAVE_MIXER
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = std::string("no audio device (") + SDL_GetError() + ")";
    return;
  }
  started_ = true;
  // Mixed as the clips are made, mono at SAMPLE_RATE, whatever the device plays: SDL converts the mix
  // to the device's rate and channels (a 48 kHz or surround device plays at the right pitch), and the
  // clips keep half the memory two channels would (the music loops are 20 to 30 seconds each).
  constexpr int FORMAT = AUDIO_S16SYS, MONO = 1, BUFFER = 1024;
  // SDL_mixer is loaded only once a device has opened for it (see MixerLibrary.h): SDL tries the
  // device first, as the mixer would, and hands it back.
  // On failure the subsystem stays up until the end: stopping it now would wait out the device
  // watcher's tenth-of-a-second poll (ALSA's), and the window would show that much later.
  SDL_AudioSpec want{};
  want.freq = AudioOutput::SAMPLE_RATE;
  want.format = FORMAT;
  want.channels = MONO;
  want.samples = BUFFER;
  const SDL_AudioDeviceID trial = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (trial == 0) {
    error_ = std::string("no audio device (") + SDL_GetError() + ")";
    return;
  }
  SDL_CloseAudioDevice(trial);
  std::string why;
  mix_ = LoadMixerLibrary(why);
  if (!mix_) {
    error_ = why;
    return;
  }
  if (mix_->OpenAudioDevice(AudioOutput::SAMPLE_RATE, FORMAT, MONO, BUFFER, nullptr, 0) != 0) {
    error_ = std::string("no audio device (") + Mix_GetError() + ")";
    return;
  }
  mix_->AllocateChannels(CHANNELS + 1);
  mix_->ReserveChannels(1);
  open_ = true;
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "";
#else
  error_ = "this build has no SDL_mixer (install libsdl2-mixer-dev: scripts/setup)";
#endif
}

MixerAudio::~MixerAudio() {
#if CB_HAVE_MIXER
  if (open_) {
    mix_->HaltChannel(-1);
    sounds_.clear();
    music_.clear();
    mix_->CloseAudio();
  }
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
#endif
}

MixerAudio::Clip* MixerAudio::Find(std::vector<std::unique_ptr<Clip>>& clips, int id, int variant) {
  for (auto& c : clips)
    if (c->id == id && c->variant == variant) return c.get();
  return nullptr;
}

void MixerAudio::LoadSound(int sound, int variant, const std::vector<std::int16_t>& samples) {
#if CB_HAVE_MIXER
  if (!open_) return;
  if (Clip* old = Find(sounds_, sound, variant)) {
    mix_->HaltChannel(-1);  // a redefined sound: nothing may still play the old buffer
    sounds_.erase(std::find_if(sounds_.begin(), sounds_.end(), [old](auto& c) { return c.get() == old; }));
  }
  auto clip = std::make_unique<Clip>();
  clip->id = sound;
  clip->variant = variant;
  clip->pcm = samples;
  clip->mix = mix_;
  clip->chunk = mix_->QuickLoad_RAW(reinterpret_cast<Uint8*>(clip->pcm.data()),
                                  static_cast<Uint32>(clip->pcm.size() * sizeof(std::int16_t)));
  if (clip->chunk) sounds_.push_back(std::move(clip));
#endif
}

void MixerAudio::PlaySound(int sound, int variant, float volume) {
#if CB_HAVE_MIXER
  Clip* clip = open_ ? Find(sounds_, sound, variant) : nullptr;
  if (!clip) return;
  const int channel = mix_->PlayChannel(-1, clip->chunk, 0);
  if (channel >= 0) mix_->Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
#endif
}

void MixerAudio::LoadMusic(int track, const std::vector<std::int16_t>& samples) {
#if CB_HAVE_MIXER
  if (!open_) return;
  if (Find(music_, track, 0)) return;
  auto clip = std::make_unique<Clip>();
  clip->id = track;
  clip->pcm = samples;
  clip->mix = mix_;
  clip->chunk = mix_->QuickLoad_RAW(reinterpret_cast<Uint8*>(clip->pcm.data()),
                                  static_cast<Uint32>(clip->pcm.size() * sizeof(std::int16_t)));
  if (clip->chunk) music_.push_back(std::move(clip));
#endif
}

void MixerAudio::PlayMusic(int track, float volume) {
#if CB_HAVE_MIXER
  Clip* clip = open_ ? Find(music_, track, 0) : nullptr;
  if (!clip) return;
  mix_->HaltChannel(MUSIC_CHANNEL);
  mix_->FadeInChannel(MUSIC_CHANNEL, clip->chunk, -1, 1500);
  SetMusicVolume(volume);
#endif
}

void MixerAudio::StopMusic() {
#if CB_HAVE_MIXER
  if (open_) mix_->FadeOutChannel(MUSIC_CHANNEL, 400);
#endif
}

void MixerAudio::SetMusicVolume(float volume) {
#if CB_HAVE_MIXER
  if (open_) mix_->Volume(MUSIC_CHANNEL, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
#endif
}

void MixerAudio::SetSuspended(bool suspended) {
#if CB_HAVE_MIXER
  if (!open_) return;
  if (suspended)
    mix_->Pause(-1);
  else
    mix_->Resume(-1);
#endif
}

}  // namespace cb::render
