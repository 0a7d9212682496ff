// The world's sounds: voice limits and pitch variants for bursts, sound and music switches, nothing
// rendered for a silent output, and the synthesiser's effects and loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/audio/AudioSystem.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

SoundRecipe Blip(int voices, float gap, float length = 0.2f) {
  SoundRecipe s;
  ToneRecipe t;
  t.frequency = 660.0f;
  t.duration = length;
  s.tones = {t};
  s.maxVoices = voices;
  s.minGap = gap;
  s.pitchSpread = 0.06f;
  return s;
}

struct AudioWorld {
  RecordingAudio* out = nullptr;
  World world;
  AudioSystem* audio = nullptr;
  explicit AudioWorld(bool render = false) : world(Config(render)) { audio = &world.GetSystem<AudioSystem>(); }
  WorldConfig Config(bool render) {
    auto rec = std::make_unique<RecordingAudio>();
    rec->renderSamples = render;
    out = rec.get();
    WorldConfig c;
    c.audio = std::move(rec);
    return c;
  }
};

TEST(AudioSystem, ABurstOfEffectsIsLimitedToItsVoicesAndSpacing) {
  AudioWorld w;
  const int pickup = w.audio->DefineSound("pickup", Blip(3, 0.04f));
  // Forty pick-ups landing in one frame: one start.
  int started = 0;
  for (int i = 0; i < 40; ++i) started += w.audio->Play(pickup) ? 1 : 0;
  EXPECT_EQ(started, 1);
  // One landing every frame for a second: at most three ring at once, starts at least 0.04 s apart.
  for (int f = 0; f < 60; ++f) {
    w.world.Step(1.0f / 60.0f);
    w.audio->Play(pickup);
    EXPECT_LE(w.audio->ActiveVoices(pickup), 3);
  }
  const auto heard = w.out->voices.size();
  EXPECT_GE(heard, 8u);    // a patter, not silence...
  EXPECT_LE(heard, 20u);   // ...and not sixty voices
  // The pitch varies between starts.
  std::set<int> variants;
  for (const auto& v : w.out->voices) variants.insert(v.variant);
  EXPECT_GE(variants.size(), 3u);
}

TEST(AudioSystem, EffectsOnlySoundWhileSoundIsOnAndUnknownOnesAreRefused) {
  AudioWorld w;
  const int coin = w.audio->DefineSound("coin", Blip(2, 0.0f));
  w.audio->SetSoundOn(false);
  EXPECT_FALSE(w.audio->Play(coin));
  EXPECT_FALSE(w.audio->Play("no such sound"));
  EXPECT_TRUE(w.out->voices.empty());
  w.audio->SetSoundOn(true);
  EXPECT_TRUE(w.audio->Play("coin", 2.0f));
  ASSERT_EQ(w.out->voices.size(), 1u);
  EXPECT_EQ(w.out->voices[0].volume, 1.0f);  // clamped
  // A redefinition keeps the id.
  EXPECT_EQ(w.audio->DefineSound("coin", Blip(1, 0.1f)), coin);
}

TEST(AudioSystem, NothingIsRenderedForAnOutputThatPlaysNothing) {
  AudioWorld silent(false), heard(true);
  for (AudioWorld* w : {&silent, &heard}) {
    w->audio->DefineSound("pickup", Blip(3, 0.04f));
    w->audio->PlayMusic(w->audio->DefineMusic("calm", MusicRecipe{}));
  }
  EXPECT_EQ(silent.out->loadedSamples, 0);
  // Five pitch variants of 0.2 s at most 6 % lower, and one pass of the loop.
  EXPECT_GT(heard.out->loadedSamples, static_cast<long long>(synth::MusicLength(MusicRecipe{}) * AudioOutput::SAMPLE_RATE));
}

TEST(AudioSystem, MusicFollowsItsSwitchAndRemembersTheWorldsLoop) {
  AudioWorld w;
  const int calm = w.audio->DefineMusic("calm", MusicRecipe{});
  w.audio->SetMusicOn(false);
  w.audio->PlayMusic(calm);
  EXPECT_EQ(w.out->musicTrack, -1);
  w.audio->SetMusicOn(true);  // the world's loop starts once music is allowed
  EXPECT_EQ(w.out->musicTrack, calm);
  w.audio->SetMusicOn(false);
  EXPECT_EQ(w.out->musicTrack, -1);
  w.audio->SetMusicOn(true);
  w.audio->StopMusic();
  EXPECT_EQ(w.out->musicTrack, -1);
  EXPECT_EQ(w.audio->currentMusic(), -1);
}

TEST(Synth, EffectsRingForTheirLengthAndVariantsSpreadThePitch) {
  const SoundRecipe s = Blip(3, 0.04f, 0.3f);
  std::vector<std::int16_t> low, high;
  synth::RenderSound(s, synth::VariantPitch(s, 0), 44100, low);
  synth::RenderSound(s, synth::VariantPitch(s, synth::VARIANTS - 1), 44100, high);
  EXPECT_NEAR(synth::VariantPitch(s, 0), 0.94f, 1e-5f);
  EXPECT_NEAR(synth::VariantPitch(s, synth::VARIANTS - 1), 1.06f, 1e-5f);
  EXPECT_GT(low.size(), high.size());  // a lower pitch rings longer
  EXPECT_GT(synth::Rms(low, 0, 2000), 0.05f);
  // Faded out at the end: no click.
  EXPECT_LT(std::abs(static_cast<int>(low.back())), 200);
}

TEST(Synth, AMusicLoopFillsItsBarsAndJoinsWithoutASeam) {
  MusicRecipe m;
  m.tempo = 120.0f;
  m.chords = {0, 3, 4, 0};
  std::vector<std::int16_t> loop;
  synth::RenderMusic(m, 22050, loop);
  EXPECT_NEAR(static_cast<double>(loop.size()), 8.0 * 22050, 2.0);  // 4 bars of 4 beats at 2 a second
  for (std::size_t part = 0; part < 4; ++part)
    EXPECT_GT(synth::Rms(loop, part * loop.size() / 4, (part + 1) * loop.size() / 4), 0.02f) << part;
  // The end leads into the start: neighbouring samples across the join differ as little as inside.
  int worstInside = 0;
  for (std::size_t i = 1; i < loop.size(); ++i)
    worstInside = std::max(worstInside, std::abs(loop[i] - loop[i - 1]));
  EXPECT_LE(std::abs(loop.front() - loop.back()), worstInside);
}

}  // namespace
}  // namespace cb
