// The player's settings as the game uses them: sound and music switch the world's AudioSystem, the
// battery saver sets 30 frames a second, vibration is read by the game manager's haptics at each
// pulse. Kept in the world's SettingsFile (beside the save, apart from progress).
#pragma once

namespace cb {

class World;
struct Settings;

namespace settings {

inline constexpr int NORMAL_FRAME_RATE = 60;
inline constexpr int BATTERY_FRAME_RATE = 30;

// Puts the world's settings into effect (audio, frame rate).
void Apply(World& world);
// Applies, then writes the settings file; a write that fails is logged once as a warning.
void Change(World& world, const Settings& values);

}  // namespace settings
}  // namespace cb
