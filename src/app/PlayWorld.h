// Which world `play` opens and how it is loaded.
#pragma once

#include <string>

namespace cb {
class World;
}

namespace cb::app {

// The store key holding the world to play (a build index), as the world exit writes it.
inline constexpr const char* WORLD_KEY = "WORLD";

// Loads world `index` of the build list into `world` and makes it the active scene (-1: the world
// the store's "WORLD" key says, or the first when that is unset or out of range). False with every
// fault, one a line, in `error`.
bool LoadPlayWorld(World& world, int index, std::string& error);

}  // namespace cb::app
