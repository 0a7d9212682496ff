#include "app/web/WebPage.h"

#include <emscripten.h>

#include <string>

#include "app/StoreDump.h"
#include "platform/core/Log.h"
#include "platform/render/SdlHaptics.h"
#include "platform/scene/World.h"
#include "platform/services/Haptics.h"

// The page's side of a pulse and of the start (web/page.js listens for onGameStarted).
EM_JS(void, cb_page_vibrate, (int ms), {
  if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate(ms);
});
EM_JS(void, cb_page_started, (), {
  if (Module.onGameStarted) Module.onGameStarted();
});

namespace cb::app::web {
namespace {

// A pulse's length is all a phone's vibrator takes; its strength has no say there.
class PageHaptics final : public Haptics {
 public:
  void Play(HapticPattern pattern) override {
    const int ms = static_cast<int>(render::SdlHaptics::PulseFor(pattern).milliseconds);
    cb_page_vibrate(ms);
  }
};

struct PageLoop {
  World* world = nullptr;
  bool (*frame)(void*) = nullptr;
  void* arg = nullptr;
};
PageLoop g_loop;

void OnAnimationFrame(void*) {
  if (g_loop.frame(g_loop.arg)) return;
  emscripten_cancel_main_loop();
  Log::Info("the game has ended; reload the page to play again");
}

}  // namespace

std::unique_ptr<Haptics> MakePageHaptics() { return std::make_unique<PageHaptics>(); }

void RunPageFrames(World& world, bool (*frame)(void*), void* arg) {
  g_loop = {&world, frame, arg};
  cb_page_started();
  // 0 frames a second: the browser's requestAnimationFrame paces the game. The last argument leaves
  // this call at once without unwinding the stack, so the frames go on after `play` returns.
  emscripten_set_main_loop_arg(OnAnimationFrame, nullptr, 0, 1);
}

}  // namespace cb::app::web

// The store as JSON, for the page's scripts and its browser test: the same text `run --dump-store` prints.
extern "C" EMSCRIPTEN_KEEPALIVE const char* cb_page_store_json() {
  static std::string text;
  text = cb::app::web::g_loop.world ? cb::app::StoreAsJson(cb::app::web::g_loop.world->store()) : "{}";
  return text.c_str();
}
