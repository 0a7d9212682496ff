#include "app/DataFolder.h"

#include <filesystem>

#include "platform/data/BuildSettings.h"

namespace cb::app {

namespace fs = std::filesystem;

namespace {

// Where an installed game keeps its files, from the folder of the running program (empty if unknown).
fs::path InstalledShareFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
#ifdef CB_SHARE_FROM_BIN
  return (exe.parent_path() / CB_SHARE_FROM_BIN).lexically_normal();
#else
  return {};
#endif
}

}  // namespace

std::string DefaultDataFolder() {
  std::error_code ec;
  if (fs::is_directory("data", ec)) return "data";
  if (const fs::path share = InstalledShareFolder(); !share.empty() && fs::is_directory(share / "data", ec))
    return (share / "data").string();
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

std::string DefaultFontFile() {
#ifdef __EMSCRIPTEN__
  return "/fonts/DejaVuSans.ttf";  // the web page packs it with the data
#else
  std::error_code ec;
  if (const fs::path share = InstalledShareFolder(); !share.empty()) {
    const fs::path font = share / "fonts" / "DejaVuSans.ttf";
    if (fs::is_regular_file(font, ec)) return font.string();
  }
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  // fonts-dejavu-core
#endif
}

}  // namespace cb::app
