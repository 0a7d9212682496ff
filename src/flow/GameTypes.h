// Registers every component type of the game and of the engine, for scene files.
#pragma once

namespace cb {
void RegisterGameTypes();  // safe to call more than once; includes the engine's types
}
