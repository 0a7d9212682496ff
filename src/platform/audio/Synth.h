// The sound synthesiser: effects are a few enveloped tones (with glides, an overtone and noise) and
// music loops are pads, a bass and a soft arpeggio over a chord progression. Everything the game plays
// is rendered from these parameters when it is first needed; no recording is shipped.
#pragma once

#include <cstdint>
#include <vector>

namespace cb {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One enveloped tone of an effect.
struct ToneRecipe {
  Wave wave = Wave::Sine;
  float frequency = 440.0f;     // Hz at the start
  float frequencyEnd = 0.0f;    // Hz at the end (a glide); 0: the start frequency throughout
  float delay = 0.0f;           // seconds before the tone starts (later notes of a chime)
  float duration = 0.15f;       // seconds
  float attack = 0.004f;        // seconds to full level
  float decay = 10.0f;          // exponential fall per second after the attack; 0 holds the level
  float volume = 0.5f;          // 0..1
  float overtone = 0.0f;        // level of a partial an octave up, relative to the tone
  float noise = 0.0f;           // share of white noise mixed in, 0..1
};

// An effect: its tones and how it is played.
struct SoundRecipe {
  std::vector<ToneRecipe> tones;
  int maxVoices = 3;           // at most this many copies sound at once; further starts are dropped
  float minGap = 0.04f;        // seconds between two starts of this effect
  float pitchSpread = 0.05f;   // each start picks a pitch within 1 ± this
  float volume = 1.0f;
};

// A calm music loop: one chord per bar, `bars` long, looping seamlessly.
struct MusicRecipe {
  float tempo = 76.0f;          // beats per minute
  int beatsPerBar = 4;
  int root = 57;                // MIDI note of the key's root (57 = A3)
  bool minor = false;
  std::vector<int> chords{0, 5, 3, 4};  // scale degree (0-based) of each bar's chord
  float padLevel = 0.22f;
  float bassLevel = 0.25f;
  float arpLevel = 0.14f;
  int arpPerBeat = 2;           // arpeggio notes a beat; 0: none
  std::uint32_t seed = 1;       // which chord tones the arpeggio picks
  float volume = 0.6f;
};

namespace synth {

constexpr int VARIANTS = 5;  // pitch variants rendered for each effect

float Length(const SoundRecipe& recipe);  // seconds until the last tone ends
// The pitch factor of variant `i` of VARIANTS, spread evenly over 1 ± spread.
float VariantPitch(const SoundRecipe& recipe, int i);
// Renders the effect at `pitch` times its frequencies: mono 16-bit samples at `rate`.
void RenderSound(const SoundRecipe& recipe, float pitch, int rate, std::vector<std::int16_t>& out);
// Renders one pass of the loop; played end to start it has no seam.
void RenderMusic(const MusicRecipe& recipe, int rate, std::vector<std::int16_t>& out);
float MusicLength(const MusicRecipe& recipe);  // seconds of one pass

// Loudness measure used by tests and checks: root mean square of samples [begin, end), 0..1.
float Rms(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end);

}  // namespace synth
}  // namespace cb
