// The settings file beside the save: written whole, read back, and a damaged one named and replaced
// by the defaults for what it spoils.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/store/SettingsFile.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

// The folder name joins gtest's random seed and the running test's name, so tests in this file do
// not share a folder. The constructor only clears what an earlier run left there; the folder
// itself appears when Write or the settings file makes it.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("cb_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
  }
  ~TempDir() { fs::remove_all(path); }
  void Write(const std::string& name, const std::string& text) const {
    fs::create_directories(path);
    std::ofstream(path / name) << text;
  }
};

TEST(SettingsFile, LivesBesideTheSaveAndRoundTripsEveryValue) {
  EXPECT_EQ(SettingsFile::PathBeside("/a/b/save.db"), "/a/b/save.settings.json");
  EXPECT_EQ(SettingsFile::PathBeside("mine.db"), "mine.settings.json");
  TempDir dir;
  const std::string path = (dir.path / "deeper" / "save.settings.json").string();
  SettingsFile file(path);
  std::string error;
  ASSERT_TRUE(file.Load(error)) << error;  // missing: the defaults
  EXPECT_EQ(file.values, Settings{});
  file.values = {false, false, false, true};
  ASSERT_TRUE(file.Save(error)) << error;  // the folder is made
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  SettingsFile again(path);
  ASSERT_TRUE(again.Load(error)) << error;
  EXPECT_EQ(again.values, (Settings{false, false, false, true}));
}

// Load returns false for damage but still leaves usable values. Text that does not parse, or
// parses to an array, gives all defaults. In the third case sound keeps its readable false, while
// music holds a string, so it stays at its default of true and the message names /music.
TEST(SettingsFile, ADamagedFileIsNamedAndTheDefaultsStandForWhatItSpoils) {
  struct Case {
    const char* text;
    const char* message;
    Settings expected;
  };
  const Case cases[] = {
      {"{\"sound\": fals", "is not a JSON object", Settings{}},
      {"[true]", "is not a JSON object", Settings{}},
      {"{\"sound\": false, \"music\": \"off\", \"extra\": 3}", "/music: expected true or false", Settings{false, true, true, false}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    dir.Write("s.json", c.text);
    SettingsFile file((dir.path / "s.json").string());
    std::string error;
    EXPECT_FALSE(file.Load(error)) << c.text;
    // The message must name the file as well as the reason, so both parts are searched for
    // separately.
    EXPECT_NE(error.find("s.json: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_EQ(file.values, c.expected) << c.text;
  }
}

// Built without a path, the object has nowhere to write. Save still returns true, so a caller
// needs persistent() to learn that nothing is kept.
TEST(SettingsFile, InMemoryItKeepsValuesAndWritesNothing) {
  SettingsFile file;
  file.values.music = false;
  std::string error;
  EXPECT_TRUE(file.Save(error));
  EXPECT_FALSE(file.persistent());
}

}  // namespace
}  // namespace cb
