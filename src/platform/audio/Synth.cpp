/*
 * Turns recipes into mono 16-bit samples. RenderSound and RenderMusic place tones on a float
 * buffer, AddTone sums each one in with its oscillator, noise and envelope, and ToSamples brings
 * the sum into range last, so tones may pile up freely before that. An effect's buffer spans its
 * last tone and drops whatever runs past it; a loop's buffer is exactly one pass, and tones wrap
 * round its end. Noise and arpeggio choices come from seeded generators, so a recipe repeats its
 * random picks.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace cb::synth {
namespace {

constexpr float TWO_PI = 6.28318530718f;
constexpr float EDGE_FADE = 0.004f;  // seconds faded in and out at a tone's ends: no clicks

// A linear congruential generator whose state wraps at 32 bits. Next drops the low 8 bits, the
// least random ones, and maps the other 24 onto -1 up to just below 1: a shifted value of 0 gives
// -1, and 12582912 gives 0.5.
struct Noise {
  std::uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

float Oscillator(Wave wave, float phase, Noise& noise) {  // phase in cycles, 0..1
  switch (wave) {
    case Wave::Sine: return std::sin(TWO_PI * phase);
    // Starts at its peak: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
    case Wave::Triangle: return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Wave::Square: return phase < 0.5f ? 0.7f : -0.7f;
    case Wave::Saw: return (2.0f * phase - 1.0f) * 0.8f;
    case Wave::Noise: return noise.Next();
  }
  return 0.0f;
}

// Adds one tone into `mix` (floats), starting `offset` samples in; samples past the end wrap to the
// start when `wrap` (music loops), else are dropped.
void AddTone(const ToneRecipe& t, float pitch, int rate, std::size_t offset, std::vector<float>& mix, bool wrap,
             std::uint32_t seed) {
  const std::size_t n = static_cast<std::size_t>(std::max(0.0f, t.duration) * static_cast<float>(rate));
  const float f0 = t.frequency * pitch;
  const float f1 = (t.frequencyEnd > 0.0f ? t.frequencyEnd : t.frequency) * pitch;
  const float fade = EDGE_FADE * static_cast<float>(rate);
  Noise noise{seed};
  float phase = 0.0f, phase2 = 0.0f;
  const bool glide = f1 != f0;
  // From 440 to 880 Hz the ratio is 2, so halfway through the tone the frequency is 440 * 2^0.5,
  // about 622 Hz.
  const float glideRatio = glide ? f1 / f0 : 1.0f;
  // The decay as a factor per sample: exp(-decay * t) without an exp a sample.
  const float fall = t.decay > 0.0f ? std::exp(-t.decay / static_cast<float>(rate)) : 1.0f;
  float decayed = 1.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(std::max<std::size_t>(1, n));
    const float seconds = static_cast<float>(i) / static_cast<float>(rate);
    // A glide along a geometric path sounds even to the ear.
    const float f = glide ? f0 * std::pow(glideRatio, u) : f0;
    // Phase is accumulated instead of computed from the time, so the wave stays continuous while a
    // glide changes f. Keeping only the fraction holds it in the range Oscillator expects.
    phase += f / static_cast<float>(rate);
    phase -= std::floor(phase);
    phase2 += 2.0f * f / static_cast<float>(rate);
    phase2 -= std::floor(phase2);
    float v = Oscillator(t.wave, phase, noise);
    if (t.overtone > 0.0f) v += t.overtone * Oscillator(t.wave == Wave::Noise ? Wave::Noise : Wave::Sine, phase2, noise);
    if (t.noise > 0.0f) v = v * (1.0f - t.noise) + t.noise * noise.Next();
    float env = t.attack > 0.0f ? std::min(1.0f, seconds / t.attack) : 1.0f;
    // The fall begins only after the attack, so it starts from full level. With decay 10 at 1000
    // samples a second, fall is about 0.99, and 100 samples later the level is about 0.37.
    if (seconds > t.attack) {
      env *= decayed;
      decayed *= fall;
    }
    // Counts down to 1 at the last sample, so the tone fades out even when its decay has left it
    // loud.
    const float left = static_cast<float>(n - i);
    if (left < fade) env *= left / fade;
    // Only for tones without an attack, whose own ramp already starts from zero.
    if (static_cast<float>(i) < fade && t.attack <= 0.0f) env *= static_cast<float>(i) / fade;
    std::size_t at = offset + i;
    // In a loop of 1000 samples, index 1200 lands on 200. Without wrapping, every later index
    // would be past the end too, so the tone can stop here.
    if (at >= mix.size()) {
      if (!wrap || mix.empty()) break;
      at %= mix.size();
    }
    mix[at] += v * env * t.volume;
  }
}

void ToSamples(const std::vector<float>& mix, float volume, std::vector<std::int16_t>& out) {
  out.resize(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    // A soft limit: loud sums round off instead of clipping hard.
    const float v = std::tanh(mix[i] * volume);
    // tanh stays within -1..1, so the result never exceeds 32000 in size and fits 16 bits without
    // a clamp.
    out[i] = static_cast<std::int16_t>(std::lround(v * 32000.0f));
  }
}

// Note 69 is 440 Hz and 12 notes double the frequency: 57 gives 220 Hz, 81 gives 880 Hz.
float MidiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

}  // namespace

float Length(const SoundRecipe& recipe) {
  float end = 0.0f;
  // Tones may overlap, so the latest end counts, not the sum: a tone of 0.15 s delayed by 0.1 s
  // ends at 0.25 s.
  for (const ToneRecipe& t : recipe.tones) end = std::max(end, std::max(0.0f, t.delay) + std::max(0.0f, t.duration));
  return end;
}

float VariantPitch(const SoundRecipe& recipe, int i) {
  if (VARIANTS < 2) return 1.0f;
  const float u = static_cast<float>(std::clamp(i, 0, VARIANTS - 1)) / static_cast<float>(VARIANTS - 1);
  // With a spread of 0.05 the five variants are 0.95, 0.975, 1, 1.025 and 1.05. Variant 0 is the
  // lowest, which AudioSystem relies on for an effect's longest duration.
  return 1.0f + recipe.pitchSpread * (2.0f * u - 1.0f);
}

void RenderSound(const SoundRecipe& recipe, float pitch, int rate, std::vector<std::int16_t>& out) {
  // A lower pitch plays longer, as a slowed recording would.
  const float length = Length(recipe) / std::max(0.1f, pitch);
  // The extra sample keeps the buffer from being empty, even for a recipe without tones.
  std::vector<float> mix(static_cast<std::size_t>(length * static_cast<float>(rate)) + 1, 0.0f);
  std::uint32_t seed = 12345u;
  for (const ToneRecipe& t : recipe.tones) {
    ToneRecipe scaled = t;
    scaled.duration = t.duration / std::max(0.1f, pitch);
    const auto offset = static_cast<std::size_t>(std::max(0.0f, t.delay) / std::max(0.1f, pitch) * static_cast<float>(rate));
    AddTone(scaled, pitch, rate, offset, mix, false, seed);
    // Gives the next tone another noise sequence, so overlapping noisy tones do not add up the
    // same samples.
    seed = seed * 7919u + 17u;
  }
  ToSamples(mix, recipe.volume, out);
}

float MusicLength(const MusicRecipe& recipe) {
  const float beat = 60.0f / std::max(20.0f, recipe.tempo);
  // The defaults, four bars of four beats at 76 a minute, last about 12.6 s. Without chords the
  // pass is one silent bar.
  return beat * static_cast<float>(std::max(1, recipe.beatsPerBar)) * static_cast<float>(std::max<std::size_t>(1, recipe.chords.size()));
}

void RenderMusic(const MusicRecipe& recipe, int rate, std::vector<std::int16_t>& out) {
  static constexpr int MAJOR[7] = {0, 2, 4, 5, 7, 9, 11};
  static constexpr int MINOR[7] = {0, 2, 3, 5, 7, 8, 10};
  const int* scale = recipe.minor ? MINOR : MAJOR;
  const float beat = 60.0f / std::max(20.0f, recipe.tempo);
  const int beats = std::max(1, recipe.beatsPerBar);
  const float bar = beat * static_cast<float>(beats);
  std::vector<float> mix(static_cast<std::size_t>(MusicLength(recipe) * static_cast<float>(rate)), 0.0f);
  if (mix.empty()) return out.clear();
  auto note = [&](int degree, int octave) {  // a scale degree as a MIDI note
    // The second modulo brings negative degrees into 0..6. Degree -1 gives d = 6 and an octave
    // shift of (-1 - 6) / 7 = -1, the seventh just below the root; degree 7 is the root an octave
    // up.
    const int d = ((degree % 7) + 7) % 7;
    return static_cast<float>(recipe.root + scale[d] + 12 * (octave + (degree - d) / 7));
  };
  Noise pick{recipe.seed * 2654435761u + 1u};
  std::uint32_t toneSeed = 99u;
  for (std::size_t b = 0; b < recipe.chords.size(); ++b) {
    const int deg = recipe.chords[b];
    // Computed from the bar's number, so rounding down to whole samples does not build up from bar
    // to bar.
    const auto barStart = static_cast<std::size_t>(static_cast<float>(b) * bar * static_cast<float>(rate));
    // The pad: the chord's three tones, slow in and slow out, overlapping the next bar (wrapping
    // into the first at the loop's end).
    for (int k = 0; k < 3; ++k) {
      ToneRecipe pad;
      pad.wave = Wave::Triangle;
      // Steps of two degrees stack thirds within the scale, so the same code gives major or minor
      // chords depending on deg.
      pad.frequency = MidiHz(note(deg + 2 * k, 0));
      pad.duration = bar * 1.25f;
      pad.attack = bar * 0.35f;
      pad.decay = 1.1f / bar;
      pad.volume = recipe.padLevel;
      AddTone(pad, 1.0f, rate, barStart, mix, true, toneSeed++);
    }
    ToneRecipe bass;
    bass.wave = Wave::Sine;
    bass.frequency = MidiHz(note(deg, -1));
    bass.duration = bar * 0.9f;
    bass.attack = 0.02f;
    bass.decay = 1.6f;
    bass.overtone = 0.25f;
    bass.volume = recipe.bassLevel;
    AddTone(bass, 1.0f, rate, barStart, mix, true, toneSeed++);
    // With no arpeggio notes steps is 0, which also keeps the loop body from dividing by
    // arpPerBeat.
    const int steps = beats * std::max(0, recipe.arpPerBeat);
    for (int s = 0; s < steps; ++s) {
      ToneRecipe arp;
      arp.wave = Wave::Sine;
      // Next lies from -1 to just below 1, so the product runs from 0 to just below 4: 0.3 gives
      // 2.6, hence tone 2, four degrees above the chord's root.
      const int tone = static_cast<int>((pick.Next() + 1.0f) * 2.0f) % 4;  // root, third, fifth or octave
      arp.frequency = MidiHz(note(deg + (tone == 3 ? 7 : 2 * tone), 1));
      arp.duration = beat * 0.9f;
      arp.attack = 0.01f;
      arp.decay = 4.0f;
      arp.overtone = 0.15f;
      // The first note of each beat is at full level, the others at 0.7 of it.
      arp.volume = recipe.arpLevel * (s % recipe.arpPerBeat == 0 ? 1.0f : 0.7f);
      const auto at = barStart + static_cast<std::size_t>(static_cast<float>(s) * beat /
                                                          static_cast<float>(recipe.arpPerBeat) * static_cast<float>(rate));
      AddTone(arp, 1.0f, rate, at, mix, true, toneSeed++);
    }
  }
  ToSamples(mix, recipe.volume, out);
}

float Rms(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end) {
  end = std::min(end, samples.size());
  // An empty or out-of-range span counts as silence, which also avoids dividing by zero.
  if (begin >= end) return 0.0f;
  double sum = 0.0;
  for (std::size_t i = begin; i < end; ++i) {
    const double v = samples[i] / 32768.0;
    sum += v * v;
  }
  return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
}

}  // namespace cb::synth
