// The player's settings (sound, music, vibration, battery saving), kept apart from the game's progress
// in a small JSON file beside the save, so wiping progress (a new world, "start over") keeps them.
// Written whole to a temporary file and renamed over the old one, so a kill mid-write leaves the old
// settings or the new ones, never half a file.
#pragma once

#include <string>

namespace cb {

struct Settings {
  bool sound = true;
  bool music = true;
  bool vibration = true;
  bool batterySaver = false;  // 30 frames a second instead of 60

  bool operator==(const Settings&) const = default;
};

class SettingsFile {
 public:
  SettingsFile() = default;              // kept in memory only (tests, headless runs)
  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

  // The settings file that goes with a save file: "<folder>/<save's stem>.settings.json".
  static std::string PathBeside(const std::string& savePath);

  // Reads the file. A missing file is the defaults (true). A file that is not JSON, or a value of the
  // wrong kind, leaves the defaults for what it spoils and returns false with `error` naming the file
  // and the place; the file is then rewritten whole at the next Save.
  bool Load(std::string& error);
  // Writes the values (nothing to do in memory). False with the reason.
  bool Save(std::string& error);

  const std::string& path() const { return path_; }
  bool persistent() const { return !path_.empty(); }

  Settings values;

 private:
  std::string path_;
};

}  // namespace cb
