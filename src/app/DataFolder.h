// Which data folder a command reads: --data DIR, else the nearest folder above a scene file that holds
// a build.json, else ./data, else the source tree's data folder.
#pragma once

#include <string>

namespace cb::app {

std::string DefaultDataFolder();
std::string DataFolderFor(const std::string& file);  // the nearest build.json above `file`, else the default

}  // namespace cb::app
