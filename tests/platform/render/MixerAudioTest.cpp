// Sound output: SDL_mixer joins the process only once a sound device has opened, and then plays
// through the functions found in it. SDL's disk driver stands in for a device: it "plays" into a
// file, and a file that cannot be made is a device that does not open.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/MixerAudio.h"

namespace cb::render {
namespace {

bool MixerInProcess() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libSDL2_mixer") != std::string::npos) return true;
  return false;
}

bool HeardIn(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  for (std::int16_t sample = 0; in.read(reinterpret_cast<char*>(&sample), sizeof sample);)
    if (sample != 0) return true;
  return false;
}

TEST(MixerAudio, TheMixerIsLoadedOnlyForADeviceThatOpensAndThenPlays) {
  ASSERT_FALSE(MixerInProcess()) << "the test program must not link SDL_mixer";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/sound.raw", 1);
  {
    MixerAudio audio;
    if (audio.error().find("no SDL_mixer") != std::string::npos) GTEST_SKIP() << audio.error();
    EXPECT_FALSE(audio.open());
    EXPECT_NE(audio.error().find("no audio device"), std::string::npos) << audio.error();
    EXPECT_FALSE(MixerInProcess());
    audio.LoadSound(0, 0, std::vector<std::int16_t>(100, 1000));  // silent, and no crash
    audio.PlaySound(0, 0, 1.0f);
  }

  const std::string file = ::testing::TempDir() + "mixer_audio_test.raw";
  std::remove(file.c_str());
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    MixerAudio audio;
    ASSERT_TRUE(audio.open()) << audio.error();
    EXPECT_EQ(audio.driver(), "disk");
    EXPECT_TRUE(MixerInProcess());
    audio.LoadSound(0, 0, std::vector<std::int16_t>(AudioOutput::SAMPLE_RATE / 2, 8000));
    audio.PlaySound(0, 0, 1.0f);
    // The driver writes as a device would play, in real time: wait for the sound to reach the file.
    bool heard = false;
    for (int wait = 0; wait < 100 && !heard; ++wait) {
      SDL_Delay(50);
      heard = HeardIn(file);
    }
    EXPECT_TRUE(heard);
  }
  std::remove(file.c_str());
}

}  // namespace
}  // namespace cb::render
