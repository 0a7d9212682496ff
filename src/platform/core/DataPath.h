// Names and paths that come from scene files, build lists and scripts become files inside the data
// folder only: anything that would leave it (absolute paths, "..", links pointing out) is refused.
#pragma once

#include <string>
#include <string_view>

namespace cb {

// `relative` is a data-relative file path such as "prefabs/items/soap.json" (forward slashes).
// On success `out` is the file to open (dataRoot + "/" + relative); otherwise `error` says why not.
bool ResolveDataPath(const std::string& dataRoot, std::string_view relative, std::string& out, std::string& error);

// A scene name ("Level 3", "Game") is a plain name: no path separators, no "..", no control characters.
bool IsSafeSceneName(std::string_view name, std::string& error);

// `path` (a file as the program was given it) relative to the data folder, written with '/'
// ("worlds/Game.json"); empty when it lies outside the folder.
std::string DataRelativePath(const std::string& dataRoot, const std::string& path);

// Reads a whole file. False when it cannot be read.
bool ReadTextFile(const std::string& path, std::string& out);

}  // namespace cb
