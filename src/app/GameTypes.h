// Registers every component type of the game and of the engine, for scene files. It lives with the
// program because it gathers every game folder; tests and benchmarks that load scenes link it too.
#pragma once

namespace cb {
void RegisterGameTypes();  // safe to call more than once; includes the engine's types
}
