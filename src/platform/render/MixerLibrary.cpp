// Built where SDL_mixer's header is (libsdl2-mixer-dev); the library itself is found at run time.
#if CB_HAVE_MIXER
#include "platform/render/MixerLibrary.h"

#include <SDL.h>

namespace cb::render {
namespace {

// F is deduced from the field passed in, so the cast gives the looked-up address that field's
// exact signature; `error` is written only when the name is missing.
template <class F>
bool Find(void* library, const char* name, F& function, std::string& error) {
  function = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  if (!function) error = std::string("SDL_mixer has no ") + name + " (" + SDL_GetError() + ")";
  return function != nullptr;
}

}  // namespace

// The outcome of the first call is kept in statics: later calls return the same table or repeat
// the same failure text without searching for the library again.
const MixerLibrary* LoadMixerLibrary(std::string& error) {
  static MixerLibrary mixer;
  static bool loaded = false;
  static std::string failure;
  if (loaded) return &mixer;
  if (!failure.empty()) {
    error = failure;
    return nullptr;
  }
  void* library = SDL_LoadObject(CB_MIXER_LIBRARY);
  if (!library) {
    failure = std::string("SDL_mixer could not be loaded (") + SDL_GetError() + "; install libsdl2-mixer-2.0-0)";
    error = failure;
    return nullptr;
  }
  // Filled apart from `mixer`, which therefore never holds a half-found set of functions.
  MixerLibrary m;
  std::string why;
  // The chain stops at the first missing function, so `why` names that one and the rest stay null.
  const bool all = Find(library, "Mix_OpenAudioDevice", m.OpenAudioDevice, why) &&
                   Find(library, "Mix_CloseAudio", m.CloseAudio, why) &&
                   Find(library, "Mix_AllocateChannels", m.AllocateChannels, why) &&
                   Find(library, "Mix_ReserveChannels", m.ReserveChannels, why) &&
                   Find(library, "Mix_QuickLoad_RAW", m.QuickLoad_RAW, why) &&
                   Find(library, "Mix_FreeChunk", m.FreeChunk, why) &&
                   Find(library, "Mix_PlayChannel", m.PlayChannel, why) &&
                   Find(library, "Mix_FadeInChannel", m.FadeInChannel, why) &&
                   Find(library, "Mix_FadeOutChannel", m.FadeOutChannel, why) &&
                   Find(library, "Mix_HaltChannel", m.HaltChannel, why) &&
                   Find(library, "Mix_Volume", m.Volume, why) && Find(library, "Mix_Pause", m.Pause, why) &&
                   Find(library, "Mix_Resume", m.Resume, why);
  if (!all) {
    SDL_UnloadObject(library);
    failure = why;
    error = failure;
    return nullptr;
  }
  // The handle is dropped without unloading the library, so the copied pointers stay valid after
  // this returns.
  mixer = m;
  loaded = true;
  return &mixer;
}

}  // namespace cb::render
#endif
