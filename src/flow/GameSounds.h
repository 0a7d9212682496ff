// The game's sound effects and music loops: their synthesiser parameters (tune them here) and the one
// call every class makes at the moment of its event. Effects are defined in the world's AudioSystem
// the first time one is played, so a world that never makes a sound never renders one.
#pragma once

#include <string_view>

namespace cb {

class AudioSystem;
class World;

enum class Sfx {
  Pickup,       // a pick-up landing on the stack
  Pay,          // a bar paid into a pad
  StationOpen,  // a station's price fully paid
  Coin,         // a coin arriving in the counter
  Upgrade,      // an upgrade level bought
  Punch,        // the player's punch landing
  Fall,         // a prisoner falling
  Whistle,      // an officer starting a chase
  Bust,         // the player caught
  HammerHit,    // a hammer striking a wall
  WallBreak,    // a wall breaking
  Score,        // a ball going in
  Button,       // a HUD button pressed
  Welcome,      // the "while you were away" chime
};

namespace sounds {

inline constexpr int SFX_COUNT = static_cast<int>(Sfx::Welcome) + 1;
const char* Name(Sfx sfx);  // "pickup", "pay", ...

// Plays an effect in `world` (nothing headless: the silent output renders nothing).
void Play(World& world, Sfx sfx, float volume = 1.0f);
// Plays an effect in the game manager's world; nothing without one (bare test fixtures).
void Play(Sfx sfx, float volume = 1.0f);
// Makes sure every effect and loop is defined in `audio` (the first call does the work).
void Define(AudioSystem& audio);

// The music loops worlds may name ("cellblock", "yard", "night"); false for an unknown name.
bool IsMusicTrack(std::string_view name);
const char* MusicTracks();  // the names, for messages

}  // namespace sounds
}  // namespace cb
