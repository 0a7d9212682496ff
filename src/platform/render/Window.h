// The game window: SDL2 with an OpenGL 3.3 core context, portrait by default, resizable. Its events
// go to a PointerInput (mouse as one finger, touches as fingers) and a few keys the front end reads.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace cb::render {

class PointerInput;

struct WindowConfig {
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;  // for screenshots: no need to show it
  bool multisample = true;  // smooth edges in the window itself; off under a GlRenderer, which smooths its scene
  std::string title = "Cellblock";
};

struct WindowEvents {
  bool quit = false;
  bool toggleOverlay = false;  // F3
  bool background = false;     // the window lost the focus or was minimised
  bool foreground = false;     // it has the focus again
  bool yes = false;            // Y or Enter: the answer to a question in the window
  bool no = false;             // N
};

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // True when a display can be reached at all (checked before anything is built). The video system
  // it starts is kept for the window opened next, so SDL's video starts once per run.
  static bool DisplayAvailable(std::string& why);

  // Opens the window and its GL context. False with a reason.
  bool Open(const WindowConfig& config, std::string& error);

  // Handles pending events: pointer input to `pointer`, window size changes, keys.
  WindowEvents Poll(PointerInput& pointer);
  Vec2 drawableSize() const;  // pixels
  Vec2 windowSize() const;    // the units mouse events use
  bool vsyncActive() const { return vsync_; }
  // With vsync: 1 swaps every refresh, 2 every second one (30 frames a second on a 60 Hz screen).
  void SetSwapInterval(int interval);
  void Swap();

 private:
  struct Sdl;
  std::unique_ptr<Sdl> sdl_;
  bool vsync_ = false;
};

}  // namespace cb::render
