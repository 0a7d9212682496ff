/*
 * Pushes the world's stored settings into its audio system and frame-rate target; a change is
 * applied first and saved afterwards.
 */
#include "flow/GameSettings.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace cb::settings {

void Apply(World& world) {
  const Settings& s = world.settings().values;
  AudioSystem& audio = world.GetSystem<AudioSystem>();
  audio.SetSoundOn(s.sound);
  audio.SetMusicOn(s.music);
  world.time().targetFrameRate = s.batterySaver ? BATTERY_FRAME_RATE : NORMAL_FRAME_RATE;
}

void Change(World& world, const Settings& values) {
  SettingsFile& file = world.settings();
  // Apply reads these stored values, so the assignment has to come before it.
  file.values = values;
  Apply(world);
  std::string error;
  if (!file.Save(error)) Log::Warning("settings: " + error + " (the change holds until the game closes)");
}

}  // namespace cb::settings
