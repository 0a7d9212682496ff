#include "platform/render/Window.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdlib>
#include <cstring>

#include "platform/draw/PointerInput.h"

namespace cb::render {

struct Window::Sdl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~Sdl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

namespace {
// DisplayAvailable found a display and left SDL's video running for the next Open.
bool g_videoStarted = false;

// Take fingers from one source only: no touches made from the mouse, no mouse events from touches.
void SetPointerHints() {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}
}  // namespace

Window::Window() = default;
Window::~Window() = default;

bool Window::DisplayAvailable(std::string& why) {
#ifdef __EMSCRIPTEN__
  // A page has its canvas; node (the web build's tests) has nothing to draw in.
  if (emscripten_run_script_int("typeof document !== 'undefined'") == 0) {
    why = "not in a web page";
    return false;
  }
  why.clear();
  return true;
#else
  // Asked for a driver by name: trust it (SDL_VIDEODRIVER=offscreen draws without a screen).
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  const bool named = forced && *forced;
  if (!named && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    why = "DISPLAY and WAYLAND_DISPLAY are not set";
    return false;
  }
  SetPointerHints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  // SDL falls back to drivers that open nothing a player could see; those count as no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
  const bool ok = SDL_GetNumVideoDisplays() >= 1 && (named || !invisible);
  if (!ok) {
    why = std::string("no video display (SDL driver ") + (driver ? driver : "none") + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  } else if (g_videoStarted) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);  // asked twice: one start is kept, not two
  } else {
    g_videoStarted = true;
  }
  return ok;
#endif
}

bool Window::Open(const WindowConfig& config, std::string& error) {
  auto sdl = std::make_unique<Sdl>();
  SetPointerHints();
  if (g_videoStarted) {
    g_videoStarted = false;  // the window's Sdl now owns that start and ends it
  } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start video: ") + SDL_GetError();
    return false;
  }
#ifdef __EMSCRIPTEN__
  // WebGL2, which is OpenGL ES 3.0. The canvas follows the page's size (the page sets it in CSS).
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, config.multisample ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, config.multisample ? 4 : 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  sdl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                 config.height, flags);
  if (!sdl->window) {
    // Some drivers refuse multisampling: try once more without it.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    sdl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   config.width, config.height, flags);
  }
  if (!sdl->window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  sdl->context = SDL_GL_CreateContext(sdl->window);
  if (!sdl->context) {
    error = std::string("cannot get an OpenGL 3.3 core context: ") + SDL_GetError();
    return false;
  }
  vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!config.vsync) SDL_GL_SetSwapInterval(0);
  sdl_ = std::move(sdl);
  return true;
}

Vec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(sdl_->window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(sdl_->window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

WindowEvents Window::Poll(PointerInput& pointer) {
  WindowEvents out;
  pointer.SetWindow(windowSize(), drawableSize());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        out.quit = true;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F3 && !e.key.repeat) out.toggleOverlay = true;
        if (e.key.keysym.sym == SDLK_ESCAPE) out.quit = true;
        if (e.key.keysym.sym == SDLK_y || e.key.keysym.sym == SDLK_RETURN) out.yes = true;
        if (e.key.keysym.sym == SDLK_n) out.no = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointer.LiftAll();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          out.background = true;
          out.foreground = false;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
          out.foreground = true;
          out.background = false;
        }
        pointer.SetWindow(windowSize(), drawableSize());
        break;
      // Mouse events that SDL made from a touch are skipped: the touch itself arrives as a finger.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          pointer.MouseDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          pointer.MouseMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          pointer.MouseUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
      // Touches from a mouse (if a driver still sends them) are skipped: the mouse is already a finger.
      case SDL_FINGERDOWN:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) pointer.TouchDown(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
        break;
      case SDL_FINGERMOTION:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) pointer.TouchMove(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
        break;
      case SDL_FINGERUP:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) pointer.TouchUp(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y);
        break;
      default:
        break;
    }
  }
  return out;
}

void Window::Swap() { SDL_GL_SwapWindow(sdl_->window); }

void Window::SetSwapInterval(int interval) {
  if (vsync_ && SDL_GL_SetSwapInterval(interval) != 0) SDL_GL_SetSwapInterval(1);
}

}  // namespace cb::render
