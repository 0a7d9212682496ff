// The least a window costs on this machine: SDL's video, an OpenGL 3.3 context (as the game opens
// it, without multisampling) and one cleared frame, then exit. scripts/bench-window times it and reads its memory
// beside `cellblock play` showing its first frame, so the game's own start-up and memory read apart
// from the driver's (software GL loads a whole compiler).
#include <cstdio>
#include <string>

#include "platform/render/Window.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

int main() {
  std::string why;
  if (!cb::render::Window::DisplayAvailable(why)) {
    std::fprintf(stderr, "bench_WindowFloorBench: no display (%s)\n", why.c_str());
    return 2;
  }
  cb::render::Window window;
  cb::render::WindowConfig config;
  config.vsync = false;
  config.multisample = false;
  if (!window.Open(config, why)) {
    std::fprintf(stderr, "bench_WindowFloorBench: %s\n", why.c_str());
    return 2;
  }
  glClearColor(0.6f, 0.8f, 0.9f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  window.Swap();
  return 0;
}
