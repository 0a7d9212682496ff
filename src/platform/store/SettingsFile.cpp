/*
 * Loads and saves the on/off settings as a JSON object, with one table of names and member
 * pointers driving both directions. Load falls back to defaults for what it cannot use, and Save
 * replaces the file through a temporary one. An empty path makes both succeed without touching the
 * disk.
 */
#include "platform/store/SettingsFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace cb {
namespace {

struct Key {
  const char* name;
  bool Settings::*field;
};
// A setting missing from this table is neither loaded nor saved.
constexpr Key KEYS[] = {{"sound", &Settings::sound},
                        {"music", &Settings::music},
                        {"vibration", &Settings::vibration},
                        {"batterySaver", &Settings::batterySaver}};

}  // namespace

// Only the last extension is dropped: "saves/slot1.json" gives "saves/slot1.settings.json".
std::string SettingsFile::PathBeside(const std::string& savePath) {
  const std::filesystem::path save(savePath);
  return (save.parent_path() / (save.stem().string() + ".settings.json")).string();
}

bool SettingsFile::Load(std::string& error) {
  // Reset first, so every early return below leaves the defaults in place.
  values = Settings{};
  if (path_.empty()) return true;
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    std::error_code ec;
    // A missing file is not an error: the defaults stand.
    if (!std::filesystem::exists(path_, ec)) return true;
    error = path_ + ": cannot be read; the default settings are used";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The false turns off exceptions; malformed text yields a discarded value instead.
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = path_ + ": is not a JSON object of settings; the default settings are used";
    return false;
  }
  bool ok = true;
  for (const Key& k : KEYS) {
    const auto it = doc.find(k.name);
    if (it == doc.end()) continue;
    if (!it->is_boolean()) {
      // Only the first bad key is reported, while the remaining keys are still loaded.
      if (ok) error = path_ + ": /" + k.name + ": expected true or false; the default is used";
      ok = false;
      continue;
    }
    values.*k.field = it->get<bool>();
  }
  return ok;
}

bool SettingsFile::Save(std::string& error) {
  if (path_.empty()) return true;
  nlohmann::json doc = nlohmann::json::object();
  for (const Key& k : KEYS) doc[k.name] = values.*k.field;
  const std::filesystem::path target(path_);
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // Written beside the target and then renamed over it, so a failed write leaves the old settings
  // intact.
  const std::string temp = path_ + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << "\n";
    out.flush();
    if (!out) {
      error = temp + ": cannot be written";
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    // The message is built before the cleanup, which overwrites ec.
    error = path_ + ": cannot be replaced (" + ec.message() + ")";
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace cb
