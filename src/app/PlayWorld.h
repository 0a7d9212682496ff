// Which world `play` opens and how it is loaded.
#pragma once

#include <string>

namespace cb {
class Store;
class World;
}

namespace cb::app {

// The store key holding the world to play (a build index), as the world exit writes it.
inline constexpr const char* WORLD_KEY = "WORLD";

// Loads world `index` of the build list into `world` and makes it the active scene (-1: the world
// the store's "WORLD" key says, or the first when that is unset or out of range). False with every
// fault, one a line, in `error`.
bool LoadPlayWorld(World& world, int index, std::string& error);

// A world asked for by name (--world N) on a store with nothing saved starts a new game there: the
// store is told that world, as the exit ride would, so the world's exit does not send the player back
// to the first world at once. A store holding progress keeps its own world (the exit loads it, as at
// every start of the game), and the first world needs no key.
void StartNewGameIn(Store& store, int index);

}  // namespace cb::app
