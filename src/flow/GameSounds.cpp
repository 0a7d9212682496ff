/*
 * Builds synthesiser recipes for the effects and music loops and registers them by name in a
 * world's audio system. Playing an effect goes through Define first, which does its work on the
 * first call for an audio system and then returns early, so callers need no set-up step. The names
 * tie the parts together: Define registers under the same strings that Play passes on. Without a
 * world at hand, the short form of Play borrows the game manager's.
 */
#include "flow/GameSounds.h"

#include <string>

#include "flow/GameManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/World.h"

namespace cb::sounds {
namespace {

// The defaults cover a plain tone that starts at once, with no overtone or noise. Arguments are
// positional, so giving a noise or attack value means spelling out delay and overtone before it,
// as the whistle does.
ToneRecipe Tone(Wave wave, float hz, float hzEnd, float duration, float decay, float volume, float delay = 0.0f,
              float overtone = 0.0f, float noise = 0.0f, float attack = 0.004f) {
  ToneRecipe t;
  t.wave = wave;
  t.frequency = hz;
  t.frequencyEnd = hzEnd;
  t.duration = duration;
  t.decay = decay;
  t.volume = volume;
  t.delay = delay;
  t.overtone = overtone;
  t.noise = noise;
  t.attack = attack;
  return t;
}

SoundRecipe Effect(std::initializer_list<ToneRecipe> tones, int maxVoices, float minGap, float spread, float volume) {
  SoundRecipe s;
  s.tones = tones;
  s.maxVoices = maxVoices;
  s.minGap = minGap;
  s.pitchSpread = spread;
  s.volume = volume;
  return s;
}

// The effects, in the order of Sfx. Short, soft-edged and pitched around the music's keys.
SoundRecipe Recipe(Sfx sfx) {
  using W = Wave;
  switch (sfx) {
    case Sfx::Pickup:  // a soft wooden "tock" rising a little
      return Effect({Tone(W::Sine, 620, 880, 0.09f, 28, 0.55f, 0, 0.3f), Tone(W::Noise, 1, 1, 0.02f, 90, 0.12f)},
                    3, 0.045f, 0.08f, 0.9f);
    case Sfx::Pay:  // a dull thud into the pad
      return Effect({Tone(W::Sine, 300, 190, 0.11f, 24, 0.6f, 0, 0.2f), Tone(W::Noise, 1, 1, 0.03f, 70, 0.1f)},
                    3, 0.05f, 0.07f, 0.9f);
    case Sfx::StationOpen:  // a bright rising arpeggio
      // Notes start 0.09 apart but last 0.22 or more, so they ring over each other; the last ends
      // at 0.27 + 0.55 = 0.82.
      return Effect({Tone(W::Triangle, 523, 0, 0.22f, 7, 0.5f, 0.00f, 0.3f), Tone(W::Triangle, 659, 0, 0.22f, 7, 0.5f, 0.09f, 0.3f),
                     Tone(W::Triangle, 784, 0, 0.30f, 6, 0.5f, 0.18f, 0.3f), Tone(W::Sine, 1047, 0, 0.55f, 4, 0.45f, 0.27f, 0.2f)},
                    1, 0.3f, 0.0f, 0.85f);
    case Sfx::Coin:  // the classic two-step ding
      // The second tone starts at 0.055, just before the first ends at 0.06, which leaves no hole
      // between the two steps.
      return Effect({Tone(W::Square, 988, 0, 0.06f, 12, 0.28f), Tone(W::Square, 1319, 0, 0.22f, 14, 0.28f, 0.055f)},
                    3, 0.06f, 0.05f, 0.7f);
    case Sfx::Upgrade:  // a sweep up and a sparkle
      return Effect({Tone(W::Saw, 330, 990, 0.28f, 3, 0.32f, 0, 0.0f), Tone(W::Sine, 1320, 1760, 0.35f, 8, 0.35f, 0.22f, 0.3f)},
                    1, 0.2f, 0.02f, 0.8f);
    case Sfx::Punch:  // a short noisy smack with a low body
      return Effect({Tone(W::Noise, 1, 1, 0.08f, 40, 0.6f), Tone(W::Sine, 160, 70, 0.12f, 26, 0.7f)},
                    2, 0.06f, 0.1f, 1.0f);
    case Sfx::Fall:  // a falling slide and a thump
      // The thump's delay of 0.3 places it at the tail of the slide, which lasts 0.32.
      return Effect({Tone(W::Triangle, 520, 140, 0.32f, 3, 0.4f), Tone(W::Sine, 110, 60, 0.16f, 20, 0.7f, 0.3f, 0, 0.2f)},
                    2, 0.1f, 0.08f, 0.9f);
    case Sfx::Whistle:  // an officer's trilled whistle
      // The first blast ends at 0.16 and the second starts at 0.2, a break of 0.04 that separates
      // them.
      return Effect({Tone(W::Sine, 2550, 2750, 0.16f, 0, 0.35f, 0.0f, 0.0f, 0.12f, 0.01f),
                     Tone(W::Sine, 2650, 2850, 0.38f, 2, 0.35f, 0.2f, 0.0f, 0.12f, 0.01f)},
                    1, 0.5f, 0.03f, 0.8f);
    case Sfx::Bust:  // a falling "wah-wah"
      // Each glide starts at the pitch where the one before ended (392 to 370, 370 to 349, 349 to
      // 262). Change one end and its neighbour has to follow.
      return Effect({Tone(W::Square, 392, 370, 0.25f, 2, 0.3f, 0.0f), Tone(W::Square, 370, 349, 0.25f, 2, 0.3f, 0.28f),
                     Tone(W::Square, 349, 262, 0.6f, 2.5f, 0.3f, 0.56f)},
                    1, 0.8f, 0.0f, 0.75f);
    case Sfx::HammerHit:  // a ringing clank
      return Effect({Tone(W::Noise, 1, 1, 0.05f, 60, 0.5f), Tone(W::Square, 1400, 1300, 0.18f, 18, 0.2f, 0, 0.5f),
                     Tone(W::Sine, 210, 180, 0.12f, 25, 0.5f)},
                    2, 0.08f, 0.08f, 0.9f);
    case Sfx::WallBreak:  // rubble: a long noise burst over a low rumble
      return Effect({Tone(W::Noise, 1, 1, 0.6f, 5, 0.55f), Tone(W::Sine, 90, 45, 0.5f, 5, 0.6f, 0, 0.3f)},
                    1, 0.2f, 0.06f, 1.0f);
    case Sfx::Score:  // a swish and a cheer of two notes
      return Effect({Tone(W::Noise, 1, 1, 0.15f, 14, 0.3f), Tone(W::Triangle, 784, 0, 0.16f, 8, 0.45f, 0.1f, 0.3f),
                     Tone(W::Triangle, 1175, 0, 0.35f, 6, 0.45f, 0.22f, 0.3f)},
                    2, 0.15f, 0.02f, 0.85f);
    case Sfx::Button:  // a dry click
      return Effect({Tone(W::Sine, 1800, 1200, 0.035f, 60, 0.45f), Tone(W::Noise, 1, 1, 0.01f, 200, 0.1f)},
                    2, 0.03f, 0.03f, 0.7f);
    case Sfx::Welcome:  // a warm three-note chime
      return Effect({Tone(W::Sine, 659, 0, 0.5f, 4, 0.4f, 0.0f, 0.2f), Tone(W::Sine, 784, 0, 0.5f, 4, 0.4f, 0.12f, 0.2f),
                     Tone(W::Sine, 988, 0, 0.8f, 3, 0.4f, 0.24f, 0.2f)},
                    1, 0.5f, 0.0f, 0.8f);
  }
  // Reached only by a value outside the enum. The switch has no default case, so a compiler can
  // warn when a new effect lacks a recipe.
  return {};
}

struct Track {
  const char* name;
  MusicRecipe recipe;
};

MusicRecipe Music(float tempo, int root, bool minor, std::vector<int> chords, std::uint32_t seed, int arpPerBeat) {
  MusicRecipe m;
  m.tempo = tempo;
  m.root = root;
  m.minor = minor;
  m.chords = std::move(chords);
  m.seed = seed;
  m.arpPerBeat = arpPerBeat;
  return m;
}

// Calm loops of eight bars, one per kind of world.
const Track& TrackAt(int i) {
  // A function-local static: the table is built on the first call and then stays, so the returned
  // references and names remain valid. The index is not checked; callers keep it below
  // TRACK_COUNT.
  static const Track tracks[] = {
      {"cellblock", Music(72, 57, true, {0, 5, 2, 6, 0, 3, 5, 4}, 7, 2)},  // A minor, a slow walk
      {"yard", Music(84, 53, false, {0, 4, 5, 3, 0, 4, 3, 4}, 11, 2)},    // F major, brighter
      {"night", Music(64, 50, true, {0, 3, 5, 4, 0, 5, 3, 6}, 3, 1)},     // D minor, sparse
  };
  return tracks[i];
}
// Has to equal the number of rows in the table above, because the loops over tracks stop here. A
// new loop needs its row, this count and the text in MusicTracks changed together.
constexpr int TRACK_COUNT = 3;

}  // namespace

// These strings are the keys of the effects in the audio system, so they need to differ from one
// another.
const char* Name(Sfx sfx) {
  switch (sfx) {
    case Sfx::Pickup: return "pickup";
    case Sfx::Pay: return "pay";
    case Sfx::StationOpen: return "station_open";
    case Sfx::Coin: return "coin";
    case Sfx::Upgrade: return "upgrade";
    case Sfx::Punch: return "punch";
    case Sfx::Fall: return "fall";
    case Sfx::Whistle: return "whistle";
    case Sfx::Bust: return "bust";
    case Sfx::HammerHit: return "hammer_hit";
    case Sfx::WallBreak: return "wall_break";
    case Sfx::Score: return "score";
    case Sfx::Button: return "button";
    case Sfx::Welcome: return "welcome";
  }
  return "";
}

void Define(AudioSystem& audio) {
  // The pick-up sound stands for the whole set: it is registered below together with everything
  // else, so finding it means the work is done.
  if (audio.FindSound(Name(Sfx::Pickup)) >= 0) return;
  // Relies on the enumerators running from 0 without gaps and on Welcome being the last: it is 13,
  // so SFX_COUNT is 14. An effect added after Welcome would not be registered.
  for (int i = 0; i < SFX_COUNT; ++i) audio.DefineSound(Name(static_cast<Sfx>(i)), Recipe(static_cast<Sfx>(i)));
  for (int i = 0; i < TRACK_COUNT; ++i) audio.DefineMusic(TrackAt(i).name, TrackAt(i).recipe);
}

void Play(World& world, Sfx sfx, float volume) {
  AudioSystem& audio = world.GetSystem<AudioSystem>();
  Define(audio);
  audio.Play(Name(sfx), volume);
}

void Play(Sfx sfx, float volume) {
  if (GameManager::Instance) Play(GameManager::Instance->world(), sfx, volume);
}

// Compares against the table itself, so a name passes exactly when Define registers a loop under
// it.
bool IsMusicTrack(std::string_view name) {
  for (int i = 0; i < TRACK_COUNT; ++i)
    if (name == TrackAt(i).name) return true;
  return false;
}

const char* MusicTracks() { return "cellblock, yard, night"; }

}  // namespace cb::sounds
