// `cellblock play`: the game in a window. Mouse and touch become the engine's fingers, the world steps
// on the real frame time (capped), and the renderer draws the scene and the HUD every frame.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/Commands.h"
#include "app/DataFolder.h"
#include "app/DemoScene.h"
#include "app/PlayWorld.h"
#include "app/ResetPrompt.h"
#include "flow/GameTypes.h"
#include "platform/core/Log.h"
#include "platform/data/InputScript.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameOverlay.h"
#include "platform/render/Font.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/JoystickView.h"
#include "platform/render/PngFile.h"
#include "platform/render/PointerInput.h"
#include "platform/render/SceneDrawBuilder.h"
#include "platform/render/SdlHaptics.h"
#include "platform/render/Window.h"
#include "platform/scene/World.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

namespace cb::app {
namespace {

constexpr float MAX_FRAME_SECONDS = 0.1f;  // a stall counts as at most this, so bodies do not tunnel
constexpr const char* FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct PlayOptions {
  int world = -1;  // -1: the world the store says
  std::string save;
  std::string data;  // empty: the default data folder, as `run` finds it
  bool fresh = false;
  bool reset = false;  // ask in the window, then wipe the save
  bool demo = false;
  bool crowd = false;  // the demo yard with 2,000 more primitives and 300 labels
  std::uint64_t seed = 1;
  std::string input;
  std::string screenshot;
  int frames = 0;
  int width = 540, height = 960;
  Vec2 scriptScreen{1080.0f, 1920.0f};  // the screen an input script's pixels refer to
  bool fullscreen = false;
  bool stats = false;  // start with the frame-time overlay shown (F3 toggles it)
};

void PlayUsage() {
  std::fprintf(stderr,
               "usage: cellblock play [--world N] [--save PATH] [--fresh | --reset] [--seed N] [--input FILE] [--data DIR]\n"
               "                      [--screenshot FILE --frames N] [--window W H] [--fullscreen] [--stats] [--demo | --crowd]\n"
               "  --input replays a script written for a --screen W H screen (1080 x 1920 unless given),\n"
               "  scaled to the window; a line `TIME screenshot PATH` writes a PNG of that frame.\n"
               "  --reset asks in the window, then wipes the saved progress and starts a new game.\n");
}

bool ParseInt(const char* s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s, &end, 10);
  if (errno || end == s || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

// False (after saying what is wrong) on a bad command line.
bool ParseOptions(int argc, char** argv, PlayOptions& o) {
  auto need = [&](int i, int n, const char* flag) {
    if (i + n < argc) return true;
    std::fprintf(stderr, "cellblock play: %s needs %d value%s\n", flag, n, n > 1 ? "s" : "");
    return false;
  };
  auto number = [&](const char* flag, const char* text, long long lo, long long hi, long long& out) {
    if (ParseInt(text, lo, hi, out)) return true;
    std::fprintf(stderr, "cellblock play: %s wants a whole number from %lld to %lld, not '%s'\n", flag, lo, hi, text);
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    long long v = 0, w = 0;
    if (!std::strcmp(a, "--world")) {
      if (!need(i, 1, a) || !number(a, argv[i + 1], 0, 999, v)) return false;
      o.world = static_cast<int>(v);
      ++i;
    } else if (!std::strcmp(a, "--save")) {
      if (!need(i, 1, a)) return false;
      o.save = argv[++i];
    } else if (!std::strcmp(a, "--data")) {
      if (!need(i, 1, a)) return false;
      o.data = argv[++i];
    } else if (!std::strcmp(a, "--fresh")) {
      o.fresh = true;
    } else if (!std::strcmp(a, "--reset")) {
      o.reset = true;
    } else if (!std::strcmp(a, "--demo")) {
      o.demo = true;
    } else if (!std::strcmp(a, "--crowd")) {
      o.demo = o.crowd = true;
    } else if (!std::strcmp(a, "--seed")) {
      if (!need(i, 1, a) || !number(a, argv[i + 1], 0, 9223372036854775807LL, v)) return false;
      o.seed = static_cast<std::uint64_t>(v);
      ++i;
    } else if (!std::strcmp(a, "--input")) {
      if (!need(i, 1, a)) return false;
      o.input = argv[++i];
    } else if (!std::strcmp(a, "--screenshot")) {
      if (!need(i, 1, a)) return false;
      o.screenshot = argv[++i];
    } else if (!std::strcmp(a, "--frames")) {
      if (!need(i, 1, a) || !number(a, argv[i + 1], 1, 1000000, v)) return false;
      o.frames = static_cast<int>(v);
      ++i;
    } else if (!std::strcmp(a, "--window")) {
      if (!need(i, 2, a) || !number(a, argv[i + 1], 64, 8192, v) || !number(a, argv[i + 2], 64, 8192, w)) return false;
      o.width = static_cast<int>(v);
      o.height = static_cast<int>(w);
      i += 2;
    } else if (!std::strcmp(a, "--screen")) {
      if (!need(i, 2, a) || !number(a, argv[i + 1], 1, 16384, v) || !number(a, argv[i + 2], 1, 16384, w)) return false;
      o.scriptScreen = {static_cast<float>(v), static_cast<float>(w)};
      i += 2;
    } else if (!std::strcmp(a, "--stats")) {
      o.stats = true;
    } else if (!std::strcmp(a, "--fullscreen")) {
      o.fullscreen = true;
    } else if (!std::strcmp(a, "--help")) {
      PlayUsage();
      std::exit(0);
    } else {
      std::fprintf(stderr, "cellblock play: unknown option '%s'\n", a);
      PlayUsage();
      return false;
    }
  }
  if (o.fresh && o.reset) {
    std::fprintf(stderr, "cellblock play: --fresh plays without the save, so there is nothing to --reset\n");
    return false;
  }
  if (!o.screenshot.empty() && o.frames == 0) o.frames = 120;
  if (o.screenshot.empty() && o.frames > 0) {
    std::fprintf(stderr, "cellblock play: --frames goes with --screenshot FILE\n");
    return false;
  }
  return true;
}

// --reset: the window asks first. False when the player closed the window instead of answering.
bool HandleResetOption(render::Window& window, render::GlRenderer& renderer, const render::Font& font, Store& store) {
  switch (AskReset(window, renderer, font)) {
    case ResetAnswer::Quit: return false;
    case ResetAnswer::Keep: return true;
    case ResetAnswer::Wipe: break;
  }
  std::string error;
  if (WipeProgress(store, error)) Log::Info("the saved progress was wiped: a new game starts");
  else Log::Error(error);
  return true;
}

}  // namespace

int PlayCommand(int argc, char** argv) {
  PlayOptions opt;
  if (!ParseOptions(argc, argv, opt)) return 2;

  std::string why;
  if (!render::Window::DisplayAvailable(why)) {
    std::fprintf(stderr, "cellblock play: no display to open a window on (%s); use `cellblock run` to play headless\n",
                 why.c_str());
    return 2;
  }

  RegisterGameTypes();

  // The store: the save file, or with --fresh an empty store in memory (the save file is left alone).
  const std::string savePath = opt.save.empty() ? DefaultSavePath() : opt.save;
  WorldConfig config;
  config.seed = opt.seed;
  if (opt.fresh) {
    config.store = std::make_unique<MemoryStore>();
  } else {
    // A problem is told once: in the terminal by the store, in the window on the start panel.
    SaveStore save = OpenSaveStore(savePath);
    if (save.inUse) return 2;  // another copy plays on this save; it said so in one line
    config.store = std::move(save.store);
  }
  config.haptics = std::make_unique<render::SdlHaptics>();
  config.dataRoot = opt.data.empty() ? DefaultDataFolder() : opt.data;
  World world(std::move(config));

  render::WindowConfig wc;
  wc.width = opt.width;
  wc.height = opt.height;
  wc.fullscreen = opt.fullscreen;
  wc.vsync = opt.screenshot.empty();
  render::Window window;
  std::string error;
  if (!window.Open(wc, error)) {
    std::fprintf(stderr, "cellblock play: %s\n", error.c_str());
    return 2;
  }
  render::Font font;
  if (!font.Load(FONT_PATH, error)) {
    std::fprintf(stderr, "cellblock play: %s (install fonts-dejavu-core: scripts/setup)\n", error.c_str());
    return 2;
  }
  render::GlRenderer renderer;
  if (!renderer.Init(font, error)) {
    std::fprintf(stderr, "cellblock play: %s\n", error.c_str());
    return 2;
  }

  if (opt.reset && !HandleResetOption(window, renderer, font, world.store())) return 0;

  const Vec2 drawable = window.drawableSize();
  world.touch().SetScreenSize(drawable);
  world.time().targetFrameRate = 60;

  // The world to play.
  if (opt.demo) {
    BuildDemoScene(world);
    if (opt.crowd) AddDemoCrowd(world);
  } else if (!LoadPlayWorld(world, opt.world, error)) {
    std::fprintf(stderr, "cellblock play: %s\n", error.c_str());
    return 2;
  }

  // An input script replays on the game clock, alongside the mouse and touches.
  InputScript script;
  if (!opt.input.empty() && !script.LoadFile(opt.input, error)) {
    std::fprintf(stderr, "cellblock play: %s\n", error.c_str());
    return 2;
  }
  InputScriptPlayer input(script);
  std::vector<std::string> shots;
  shots.reserve(8);

  render::PointerInput pointer(world.touch());
  render::SceneDrawBuilder builder;
  render::DrawList list;
  list.Reserve(4096, 1024, 512, 16384);
  render::FrameOverlay overlay;
  overlay.visible = opt.stats;
  render::JoystickView joystick;
  std::vector<std::uint8_t> pixels;

  const bool capture = !opt.screenshot.empty();
  const float fixedDt = 1.0f / 60.0f;
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  int status = 0;
  for (int frame = 0;; ++frame) {
    const Clock::time_point frameStart = Clock::now();
    const render::WindowEvents ev = window.Poll(pointer);
    if (ev.quit) break;
    if (ev.toggleOverlay) overlay.visible = !overlay.visible;
    // A minimised window has no pixels: keep the last screen size so cameras and the HUD stay sound.
    const Vec2 drawn = window.drawableSize();
    if (drawn.x >= 1.0f && drawn.y >= 1.0f) world.touch().SetScreenSize(drawn);
    const Vec2 size = world.touch().screenSize();

    // The frame time fed to the game: fixed for screenshots (repeatable), else the real one, capped.
    const float real = std::chrono::duration<float>(frameStart - last).count();
    last = frameStart;
    const float dt = capture ? fixedDt : std::min(real, MAX_FRAME_SECONDS);
    // The script's pixels scaled from the screen it was written for to the window's drawable.
    input.SetScale(size / opt.scriptScreen);
    input.Pump(world.time().unscaledTime + dt, world.touch(), &shots);
    world.Step(dt);

    const Clock::time_point buildStart = Clock::now();
    builder.Build(world, list, &font);
    joystick.Add(world, list);
    const float buildMs = std::chrono::duration<float, std::milli>(Clock::now() - buildStart).count();
    overlay.Add(list, buildMs, real * 1000.0f, static_cast<int>(list.meshes.size()));

    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    renderer.Draw(list, font, w, h);

    const bool lastFrame = capture && frame + 1 >= opt.frames;
    if (lastFrame) shots.push_back(opt.screenshot);
    if (!shots.empty()) renderer.ReadPixels(w, h, pixels);
    for (const std::string& path : shots)
      if (!render::WritePng(path, w, h, pixels, error)) {
        std::fprintf(stderr, "cellblock play: %s\n", error.c_str());
        status = 2;
      }
    shots.clear();
    window.Swap();
    if (lastFrame) break;

    // Frame limiter when vsync does not hold the frame (or is off).
    if (!capture) {
      const auto target = std::chrono::duration<double>(1.0 / std::max(1, world.time().targetFrameRate));
      const auto spent = Clock::now() - frameStart;
      if (spent < target) std::this_thread::sleep_for(target - spent);
    }
  }
  pointer.LiftAll();
  return status;
}

}  // namespace cb::app
