// Which data folder a command reads: --data DIR, else the nearest folder above a scene file that holds
// a build.json, else ./data, else the installed one beside the program (<prefix>/share/cellblock/data
// for <prefix>/bin/cellblock), else the source tree's data folder. The font is found the same way.
#pragma once

#include <string>

namespace cb::app {

std::string DefaultDataFolder();
std::string DataFolderFor(const std::string& file);  // the nearest build.json above `file`, else the default

// The font the HUD is drawn with: the installed copy beside the program, else the system's DejaVu Sans.
std::string DefaultFontFile();

}  // namespace cb::app
