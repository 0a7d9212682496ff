#include "app/DataFolder.h"

#include <filesystem>

#include "platform/data/BuildSettings.h"

namespace cb::app {

namespace fs = std::filesystem;

std::string DefaultDataFolder() {
  std::error_code ec;
  if (fs::is_directory("data", ec)) return "data";
#ifdef CB_SOURCE_DIR
  if (fs::is_directory(std::string(CB_SOURCE_DIR) + "/data", ec)) return std::string(CB_SOURCE_DIR) + "/data";
#endif
  return "data";
}

std::string DataFolderFor(const std::string& file) {
  std::error_code ec;
  fs::path dir = fs::path(file).parent_path();
  if (dir.empty()) dir = ".";
  // Walk up the folders as written; stop at the first that holds a build list.
  for (fs::path at = dir; !at.empty(); at = at.parent_path()) {
    if (fs::is_regular_file(at / BuildSettings::FILE_NAME, ec)) return at.string();
    if (at == at.parent_path() || at == ".") break;
  }
  const fs::path absolute = fs::absolute(dir, ec);
  for (fs::path at = absolute; !ec && !at.empty(); at = at.parent_path()) {
    if (fs::is_regular_file(at / BuildSettings::FILE_NAME, ec)) {
      const fs::path rel = fs::relative(at, fs::current_path(ec), ec);
      return ec || rel.empty() ? at.string() : rel.string();
    }
    if (at == at.parent_path()) break;
  }
  return DefaultDataFolder();
}

}  // namespace cb::app
