// World 1, and scaled copies of it for the benchmarks: the world as the game loads it, then its rooms,
// stations and props (everything but the managers, the player, the camera and the HUD) copied onto a
// grid beside it until the world holds `copies` times what it had.
#pragma once

#include <string>

namespace cb {
class World;
}

namespace cb::bench {

// The data folder of the source tree.
std::string DataRoot();

// Loads World 1 (build index 0) into `world` (made with DataRoot()) and adds copies - 1 more of it.
// False with a reason.
bool LoadScaledWorld(World& world, int copies, std::string& error);

}  // namespace cb::bench
