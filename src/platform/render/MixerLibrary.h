// SDL_mixer's functions as the sound output calls them, found in the library at run time. The game
// synthesises its own clips and needs only the mixer, yet linking SDL_mixer brings its codec
// libraries (MIDI, MP3, Ogg, FLAC, JACK and glib under them: 2.6 MB of play's memory) into every
// run; loaded once a sound device has opened, a machine without one never carries them.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace cb::render {

struct MixerLibrary {
  decltype(&Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&Mix_ReserveChannels) ReserveChannels = nullptr;
  decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&Mix_FadeInChannel) FadeInChannel = nullptr;
  decltype(&Mix_FadeOutChannel) FadeOutChannel = nullptr;
  decltype(&Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&Mix_Volume) Volume = nullptr;
  decltype(&Mix_Pause) Pause = nullptr;
  decltype(&Mix_Resume) Resume = nullptr;
};

// The process's one copy of the library, loaded by the first call and kept to the end. Null, with
// `error` saying why, when the library or one of its functions is missing.
const MixerLibrary* LoadMixerLibrary(std::string& error);

}  // namespace cb::render
