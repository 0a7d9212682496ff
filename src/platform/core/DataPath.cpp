/*
 * Checks names and paths taken from data before they become files under the data folder, and turns
 * opened files back into data-relative names. ResolveDataPath judges the text of a path first, so
 * a malformed one is refused without touching the disk, and only then asks the file system.
 * DataRelativePath goes the other way and answers with an empty string on failure. Nothing is kept
 * between calls, and an `out` argument is written only on success.
 */
#include "platform/core/DataPath.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace cb {

namespace fs = std::filesystem;

namespace {
bool HasControl(std::string_view s) {
  // Unsigned on purpose: where char is signed, the bytes of a UTF-8 letter are negative and would
  // pass for control characters.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// "'<path>' <what>", built by appending: GCC 12 at -O3 reports a false overlapping copy (-Wrestrict)
// for `"'" + std::string(...)`.
std::string PathFault(std::string_view relative, std::string_view what) {
  std::string s;
  // The 3 counts the two quotes and the space.
  s.reserve(relative.size() + what.size() + 3);
  s.append("'").append(relative).append("' ").append(what);
  return s;
}
}  // namespace

bool ResolveDataPath(const std::string& dataRoot, std::string_view relative, std::string& out, std::string& error) {
  if (relative.empty()) {
    error = "empty path";
    return false;
  }
  if (HasControl(relative)) {
    error = "path contains control characters";
    return false;
  }
  if (relative.front() == '/' || relative.find('\\') != std::string_view::npos ||
      relative.find(':') != std::string_view::npos) {
    error = PathFault(relative, "must be a path relative to the data folder, written with '/'");
    return false;
  }
  std::size_t start = 0;
  // Only a whole part equal to ".." is refused, so "a..b/c" passes this loop. For "a/b" the parts
  // are [0,1) and [2,3); `start` then becomes 4, past the size, and the loop ends.
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view part = relative.substr(start, end - start);
    if (part == "..") {
      error = PathFault(relative, "leaves the data folder ('..' is not allowed)");
      return false;
    }
    start = end + 1;
  }
  // A link inside the data folder could still point out of it: compare the resolved locations.
  std::error_code ec;
  // weakly_canonical resolves the part of a path that exists and keeps the rest as text, so a file
  // that is not there yet can still be compared.
  const fs::path root = fs::weakly_canonical(fs::path(dataRoot), ec);
  const fs::path full = fs::weakly_canonical(fs::path(dataRoot) / std::string(relative), ec);
  if (!ec) {
    const std::string r = root.generic_string();
    const std::string f = full.generic_string();
    // The closing slash makes the comparison stop at a folder boundary: without it the root
    // "/data" would also match "/database/x".
    const std::string prefix = r.empty() || r.back() == '/' ? r : r + "/";
    if (f.compare(0, prefix.size(), prefix) != 0) {
      error = PathFault(relative, "resolves outside the data folder");
      return false;
    }
  }
  // The caller gets the path as spelled, not the resolved one. An empty root adds no slash, which
  // would make the path absolute.
  out = dataRoot.empty() ? std::string(relative) : dataRoot + "/" + std::string(relative);
  return true;
}

bool IsSafeSceneName(std::string_view name, std::string& error) {
  // Must come first: the front() calls below need at least one character.
  if (name.empty()) {
    error = "empty scene name";
    return false;
  }
  if (name.size() > 200) {
    error = "scene name longer than 200 characters";
    return false;
  }
  if (HasControl(name) || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
      name.find("..") != std::string_view::npos || name.find(':') != std::string_view::npos ||
      name.front() == '.' || name.front() == ' ') {
    error = "scene name '" + std::string(name) +
            "' is refused: a scene name is a plain name (no '/', '\\', ':' or '..') of a file inside the data folder";
    return false;
  }
  return true;
}

std::string DataRelativePath(const std::string& dataRoot, const std::string& path) {
  std::error_code ec;
  const fs::path file = fs::weakly_canonical(path, ec);
  if (ec) return "";
  const fs::path root = fs::weakly_canonical(dataRoot.empty() ? std::string(".") : dataRoot, ec);
  if (ec) return "";
  const std::string rel = fs::relative(file, root, ec).generic_string();
  // A result that starts with ".." climbs out of the root, and "." is the root itself, which is no
  // file in it.
  if (ec || rel.empty() || rel == "." || rel.rfind("..", 0) == 0) return "";
  return rel;
}

bool ReadTextFile(const std::string& path, std::string& out) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  // Only `in` is tested: inserting an empty file sets the fail bit on `ss`, yet such a file is
  // read successfully as "".
  if (in.bad()) return false;
  out = ss.str();
  return true;
}

}  // namespace cb
