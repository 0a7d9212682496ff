// The game as a web page: the browser's animation frames drive the play loop, haptics go through
// navigator.vibrate, and the page's scripts (web/page.js) can read the store. Only the web build
// compiles this folder.
#pragma once

#include <memory>

namespace cb {
class Haptics;
class World;
}  // namespace cb

namespace cb::app::web {

// Pulses as vibrations where the browser has navigator.vibrate; silent elsewhere.
std::unique_ptr<Haptics> MakePageHaptics();

// Calls `frame(arg)` on every animation frame of the page until it returns false. Returns at once: the
// caller's stack is gone by the first frame, so `world` and `arg` must live as long as the page.
void RunPageFrames(World& world, bool (*frame)(void*), void* arg);

}  // namespace cb::app::web
