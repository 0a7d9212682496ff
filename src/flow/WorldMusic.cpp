/*
 * Plays the loop named by track from Start until the component is disabled, and has the scene
 * check report a name that is no known loop.
 */
#include "flow/WorldMusic.h"

#include "flow/GameSettings.h"
#include "flow/GameSounds.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(WorldMusic)

namespace {
void CheckTrack(const WorldMusic& m, SceneCheck& check) {
  if (!sounds::IsMusicTrack(m.track))
    check.Fault("/track", "no music loop named '" + m.track + "' (the loops: " + sounds::MusicTracks() + ")");
}
}  // namespace

void WorldMusic::Reflect(TypeBuilder<WorldMusic>& t) {
  t.Check(&CheckTrack);
  t.Field("track", &WorldMusic::track);
}

void WorldMusic::Start() {
  AudioSystem& audio = world().GetSystem<AudioSystem>();
  sounds::Define(audio);
  // Applied before PlayMusic, so the loop starts under the current settings.
  settings::Apply(world());
  audio.PlayMusic(audio.FindMusic(track));
}

void WorldMusic::OnDisable() {
  if (world().tearingDown()) return;
  AudioSystem& audio = world().GetSystem<AudioSystem>();
  // Another loop has another index and plays on; a negative index is never a match.
  if (audio.currentMusic() >= 0 && audio.currentMusic() == audio.FindMusic(track)) audio.StopMusic();
}

}  // namespace cb
