// `cellblock play`: the game in a window. Mouse and touch become the engine's fingers, the world steps
// on the real frame time (capped), and the renderer draws the scene and the HUD every frame. In a
// browser the page's animation frames drive the same frame (app/web/).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <unistd.h>  // sysconf
#endif

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/DataFolder.h"
#include "app/DemoScene.h"
#include "app/GameTypes.h"
#include "app/PlayWorld.h"
#include "app/ResetPrompt.h"
#include "autopilot/Autopilot.h"
#include "platform/core/Log.h"
#include "platform/data/InputScript.h"
#include "platform/draw/DrawList.h"
#include "platform/draw/FrameOverlay.h"
#include "platform/draw/FramePipeline.h"
#include "platform/draw/Font.h"
#include "platform/render/GlRenderer.h"
#include "platform/draw/JoystickView.h"
#include "platform/draw/PngFile.h"
#include "platform/draw/PointerInput.h"
#include "platform/draw/SceneDrawBuilder.h"
#include "platform/visual/PoseCulling.h"
#include "platform/render/MixerAudio.h"
#include "platform/render/SdlHaptics.h"
#include "platform/render/Window.h"
#include "platform/scene/World.h"
#include "platform/ui/WorldText.h"
#include "platform/visual/Camera.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

#ifdef __EMSCRIPTEN__
#include "app/web/WebPage.h"
#endif

namespace cb::app {
namespace {

constexpr float MAX_FRAME_SECONDS = 0.1f;  // a stall counts as at most this, so bodies do not tunnel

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
  long long frames = 0;
  double seconds = 0.0;  // > 0: quit after this long (real time)
  std::vector<int> window{540, 960};
  std::vector<int> scriptScreen{1080, 1920};  // the screen an input script's pixels refer to
  bool fullscreen = false;
  float renderScale = 1.0f;  // the 3D scene's resolution as a fraction of the window's
  bool stats = false;  // start with the frame-time overlay shown (F3 toggles it)
  bool autopilot = false;  // the autopilot's finger plays
  bool map = false;        // the whole world seen from straight above
  LogOptions log;
};

// -1 when the command line is sound and the game starts, else the exit status.
int ParseOptions(int argc, char** argv, PlayOptions& o) {
  CLI::App cmd("Plays the game in a window: the mouse (or a touch screen) is the finger that steers.", "cellblock play");
  SetUpCommand(cmd);
  AddWorldOption(cmd, o.world, "The world to play, by its index in the build list (default: where the save left off; a save made in another world plays on there)");
  AddSaveOption(cmd, o.save, "Keep progress in this file instead of the usual save");
  CLI::Option* fresh = cmd.add_flag("--fresh", o.fresh, "Play on an empty store in memory; the save file is left alone");
  cmd.add_flag("--reset", o.reset, "Start over: asks in the window, then wipes the saved progress")->excludes(fresh);
  AddSeedOption(cmd, o.seed);
  AddInputOption(cmd, o.input);
  AddScreenOption(cmd, o.scriptScreen,
                  "The screen the --input script was written for (default 1080 1920), scaled to the window");
  AddDataOption(cmd, o.data);
  CLI::Option* shot = cmd.add_option("--screenshot", o.screenshot, "Play at a fixed 1/60 s a frame and write a PNG of the last frame")
                          ->type_name("FILE");
  AddFramesOption(cmd, o.frames, "Frames to play before the --screenshot (default 120)")->needs(shot);
  cmd.add_option("--window", o.window, "The window's size in pixels (default 540 960; 64 to 8192 each)")
      ->expected(2)
      ->transform(WholeNumber(64, 8192))
      ->type_name("W H");
  cmd.add_option("--seconds", o.seconds, "Quit after this many seconds of play (above 0, at most 1000000)")
      ->check(RealNumber(1e-6, 1e6))
      ->type_name("T")
      ->excludes(shot);
  cmd.add_flag("--fullscreen", o.fullscreen, "Fill the screen");
  cmd.add_flag("--autopilot", o.autopilot, "Let the autopilot play through the touch input (the mouse still works); its timeline is printed at the end");
  cmd.add_flag("--map", o.map, "Show the whole world from straight above, its labels on it (the game plays on beneath)");
  cmd.add_option("--render-scale", o.renderScale,
                 "Draw the 3D scene at this fraction of the window's resolution and scale it up, the HUD staying "
                 "sharp: 0.5 on a high-density screen draws a quarter of the pixels (default 1; 0.25 to 1)")
      ->transform(RealNumber(0.25, 1.0))
      ->type_name("S");
  cmd.add_flag("--stats", o.stats,
               "Start with the frame statistics shown (F3 toggles them) and say how long the first frame took to show");
  cmd.add_flag("--demo", o.demo, "Play the engine's demo yard instead of a world");
  cmd.add_flag_callback("--crowd", [&o] { o.demo = o.crowd = true; },
                        "The demo yard with 2,000 more shapes and 300 labels");
  AddLogOptions(cmd, o.log);
  cmd.footer(
      "Keys: Esc quits, F3 shows or hides the frame statistics. The left mouse button is a finger.\n"
      "Progress is saved as you play in $XDG_DATA_HOME/cellblock/save.db (~/.local/share/cellblock/save.db\n"
      "when XDG_DATA_HOME is unset), or in the --save file; --fresh keeps nothing, --reset starts over.");

  if (const int status = ParseCommandLine(cmd, argc, argv); status >= 0) return status;
  if (!o.screenshot.empty() && o.frames == 0) o.frames = 120;
  std::string error;
  if (!ApplyLogOptions(o.log, error)) return CommandLineFault(cmd, error);
  return -1;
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

// --map: the main camera hangs high over the middle of the world and looks straight down, +Z (north) up
// the screen, far enough to take in every wing from the south wall to the loading bay.
void ShowMap(World& world, bool first) {
  // The world's own labels, drawn larger so they read from up there.
  if (first) world.ForEachObjectOfType<WorldText>([](const WorldText& t) { const_cast<WorldText&>(t).worldUnitsPerPoint *= 2.5f; });
  constexpr float CENTRE_X = 0.0f, CENTRE_Z = 20.0f, HALF_WIDTH = 28.0f, HALF_DEPTH = 34.0f, FOV = 50.0f;
  Camera* cam = Camera::main(world);
  if (!cam) return;
  const float halfTan = std::tan(glm::radians(FOV * 0.5f));
  const float height = std::max(HALF_DEPTH, HALF_WIDTH / std::max(0.1f, cam->aspect())) / halfTan;
  cam->SetFieldOfView(FOV);
  cam->farClipPlane = std::max(cam->farClipPlane, height * 2.0f);
  cam->transform().SetPositionAndRotation(Vec3(CENTRE_X, height, CENTRE_Z), math::Euler(90.0f, 0.0f, 0.0f));
}

// Milliseconds since the process began (from the kernel's start time, to 10 ms), or -1 where unknown.
double MillisecondsSinceStart() {
#ifdef __linux__
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return -1.0;
  char buffer[1024];
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = '\0';
  // The 22nd field, counted after the command name in parentheses (which may hold spaces).
  const char* p = std::strrchr(buffer, ')');
  if (!p) return -1.0;
  unsigned long long ticks = 0;
  int field = 2;
  for (const char* q = p + 1; *q && field < 22; ++q)
    if (*q == ' ' && ++field == 22) ticks = std::strtoull(q + 1, nullptr, 10);
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double tick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) * 1e-6 - static_cast<double>(ticks) * tick;
#else
  return -1.0;
#endif
}

// A game in a window from its first frame to its last: what the frame loop needs between frames.
// Natively the GPU draws one frame while the next one steps (FramePipeline); in a browser the page
// shows the canvas when the animation frame returns, so each frame is drawn one after another there.
struct PlaySession final : render::FramePipeline::Stages {
  using Clock = std::chrono::steady_clock;

  PlaySession(const PlayOptions& options, std::unique_ptr<World> w)
      : opt(options), world(std::move(w)), input(script), pointer(world->touch()) {}

  // One frame: events, the world's step, drawing, screenshots, the frame limiter. False once the game
  // is over.
  bool Frame();

  // The frame's stages, in the order the pipeline runs them.
  bool Begin() override;
  void Step() override;
  render::FramePipeline::Drawn Draw() override;
  void Present() override;

  PlayOptions opt;
  std::unique_ptr<World> world;
  render::Window window;
  render::Font font;
  render::GlRenderer renderer;
  InputScript script;
  InputScriptPlayer input;
  std::unique_ptr<Autopilot> pilot;  // plays the world through the touch input (--autopilot)
  std::vector<std::string> shots;    // pictures the input script asked for in this frame
  std::vector<std::string> taken;    // pictures whose pixels are read, written once their frame is shown
  std::vector<bool> appEvents;  // an input script's trips to the background (true) and back
  render::PointerInput pointer;
  render::SceneDrawBuilder builder;
  render::DrawList list;
  render::FrameOverlay overlay;
  render::JoystickView joystick;
#ifdef __EMSCRIPTEN__
  render::FramePipeline pipeline{false};
#else
  render::FramePipeline pipeline{true};
#endif
  std::vector<std::uint8_t> pixels;
  bool capture = false;
  Clock::time_point last = Clock::now();
  Clock::time_point frameStart = last;
  int frame = 0;
  int status = 0;
  int swapRate = 60;  // the frame rate the swap interval is set for
  // Between the stages of one frame.
  float dt = 0.0f, realMs = 0.0f, stepMs = 0.0f, waitMs = 0.0f;
  int width = 0, height = 0;  // the drawable the frame is drawn into
};

bool PlaySession::Begin() {
  frameStart = Clock::now();
  const render::WindowEvents ev = window.Poll(pointer);
  if (ev.quit) return false;
  if (opt.seconds > 0.0 && world->time().unscaledTime >= opt.seconds) return false;
  if (ev.toggleOverlay) overlay.visible = !overlay.visible;
  // Losing the focus or being minimised is going to the background: the game saves and pauses, the
  // sound holds. Screenshot runs ignore it, so they stay repeatable.
  if (!capture && (ev.background || ev.foreground)) {
    world->audio().SetSuspended(ev.background);
    world->SetApplicationPaused(ev.background);
  }
  // A minimised window has no pixels: keep the last screen size so cameras and the HUD stay sound.
  const Vec2 drawn = window.drawableSize();
  if (drawn.x >= 1.0f && drawn.y >= 1.0f) world->touch().SetScreenSize(drawn);
  const Vec2 size = world->touch().screenSize();
  width = static_cast<int>(size.x);
  height = static_cast<int>(size.y);

  // The frame time fed to the game: fixed for screenshots (repeatable), else the real one, capped.
  const float real = std::chrono::duration<float>(frameStart - last).count();
  last = frameStart;
  realMs = real * 1000.0f;
  dt = capture ? 1.0f / 60.0f : std::min(real, MAX_FRAME_SECONDS);
  // The script's pixels scaled from the screen it was written for to the window's drawable.
  input.SetScale(size / Vec2(static_cast<float>(opt.scriptScreen[0]), static_cast<float>(opt.scriptScreen[1])));
  input.Pump(world->time().unscaledTime + dt, world->touch(), &shots, &appEvents);
  // A script's app events act as the window's own would, in screenshot runs too.
  for (const bool away : appEvents) {
    world->audio().SetSuspended(away);
    world->SetApplicationPaused(away);
  }
  appEvents.clear();
  if (pilot) pilot->Pump();
  return true;
}

void PlaySession::Step() {
  const Clock::time_point start = Clock::now();
  world->Step(dt);
  stepMs = std::chrono::duration<float, std::milli>(Clock::now() - start).count();
}

render::FramePipeline::Drawn PlaySession::Draw() {
  if (opt.map) ShowMap(*world, frame == 0);

  const Clock::time_point buildStart = Clock::now();
  builder.Build(*world, list, &font);
  joystick.Add(*world, list);
  const float buildMs = std::chrono::duration<float, std::milli>(Clock::now() - buildStart).count();
  overlay.Add(list, buildMs, realMs, stepMs, waitMs, static_cast<int>(list.meshes.size()));

  renderer.Draw(list, font, width, height);
  if (pipeline.overlapped()) renderer.Flush();  // the picture is made while the next frame steps

  const bool lastFrame = capture && frame + 1 >= opt.frames;
  ++frame;
  if (lastFrame) shots.push_back(opt.screenshot);
  if (shots.empty()) return lastFrame ? render::FramePipeline::Drawn::Last : render::FramePipeline::Drawn::Issued;
  // A picture of this frame: read now, before the next step changes anything and before the swap
  // leaves the buffer undefined; written once the frame is shown.
  renderer.ReadPixels(width, height, pixels);
  taken.swap(shots);
  shots.clear();
  return lastFrame ? render::FramePipeline::Drawn::Last : render::FramePipeline::Drawn::Show;
}

void PlaySession::Present() {
  const Clock::time_point start = Clock::now();
  window.Swap();
  waitMs = std::chrono::duration<float, std::milli>(Clock::now() - start).count();
  if (pipeline.framesShown() == 0 && opt.stats) {
    const double ms = MillisecondsSinceStart();
    if (ms >= 0.0) std::fprintf(stderr, "cellblock play: first frame shown %.0f ms after the program started\n", ms);
  }
  std::string error;
  for (const std::string& path : taken)
    if (!render::WritePng(path, width, height, pixels, error)) {
      std::fprintf(stderr, "cellblock play: %s\n", error.c_str());
      status = 2;
    }
  taken.clear();
}

bool PlaySession::Frame() {
  if (!pipeline.Frame(*this)) return false;

  // The battery saver's 30 frames a second: every second refresh with vsync, else the limiter.
  if (world->time().targetFrameRate != swapRate) {
    swapRate = world->time().targetFrameRate;
    window.SetSwapInterval(swapRate > 0 && swapRate <= 30 ? 2 : 1);
  }
#ifndef __EMSCRIPTEN__
  // Frame limiter when vsync does not hold the frame (or is off). The browser paces its own frames.
  // The picture issued last is made while the limiter sleeps.
  if (!capture) {
    const auto target = std::chrono::duration<double>(1.0 / std::max(1, world->time().targetFrameRate));
    const auto spent = Clock::now() - frameStart;
    if (spent < target) std::this_thread::sleep_for(target - spent);
  }
#endif
  return true;
}

}  // namespace

int PlayCommand(int argc, char** argv) {
  PlayOptions opt;
  if (const int status = ParseOptions(argc, argv, opt); status >= 0) return status;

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
    config.settings = std::make_unique<SettingsFile>();  // --fresh keeps nothing, settings included
  } else {
    // A problem is told once: in the terminal by the store, in the window on the start panel.
    SaveStore save = OpenSaveStore(savePath);
    if (save.inUse) return 2;  // another copy plays on this save; it said so in one line
    config.store = std::move(save.store);
    // The settings sit beside the save, apart from the progress a world change or "start over" wipes.
    config.settings = std::make_unique<SettingsFile>(SettingsFile::PathBeside(savePath));
    std::string settingsError;
    if (!config.settings->Load(settingsError)) std::fprintf(stderr, "cellblock play: %s\n", settingsError.c_str());
  }
#ifdef __EMSCRIPTEN__
  config.haptics = web::MakePageHaptics();
#else
  config.haptics = std::make_unique<render::SdlHaptics>();
  {
    auto audio = std::make_unique<render::MixerAudio>();
    // Said once; the game goes on without sound.
    if (!audio->open()) std::fprintf(stderr, "cellblock play: %s; playing without sound\n", audio->error().c_str());
    config.audio = std::move(audio);
  }
#endif
  config.dataRoot = opt.data.empty() ? DefaultDataFolder() : opt.data;
  // The browser keeps calling the session's frames after this function has returned, so it lives on
  // the heap for as long as the page does.
  auto session = std::make_unique<PlaySession>(opt, std::make_unique<World>(std::move(config)));
  PlaySession& s = *session;
  World& world = *s.world;

  render::WindowConfig wc;
  wc.width = opt.window[0];
  wc.height = opt.window[1];
  wc.fullscreen = opt.fullscreen;
  wc.vsync = opt.screenshot.empty();
  wc.multisample = false;  // the renderer smooths the scene's edges itself where that pays
  std::string error;
  if (!s.window.Open(wc, error)) {
    std::fprintf(stderr, "cellblock play: %s\n", error.c_str());
    return 2;
  }
  if (!s.font.Load(DefaultFontFile(), error)) {
    std::fprintf(stderr, "cellblock play: %s (install fonts-dejavu-core: scripts/setup)\n", error.c_str());
    return 2;
  }
  if (!s.renderer.Init(s.font, error)) {
    std::fprintf(stderr, "cellblock play: %s\n", error.c_str());
    return 2;
  }
  s.font.ReleaseAtlas();  // the GL texture holds the glyphs now
  s.renderer.SetRenderScale(opt.renderScale);

  if (opt.reset && !HandleResetOption(s.window, s.renderer, s.font, world.store())) return 0;

  const Vec2 drawable = s.window.drawableSize();
  world.touch().SetScreenSize(drawable);
  world.time().targetFrameRate = 60;
  // The overhead map moves the camera after the frame: poses made only for the game camera's view
  // would show stale there.
  if (opt.map) world.GetSystem<PoseCulling>().SetEnabled(false);

  // The world to play.
  if (!opt.demo) StartNewGameIn(world.store(), opt.world);
  if (opt.demo) {
    BuildDemoScene(world);
    if (opt.crowd) AddDemoCrowd(world);
  } else if (!LoadPlayWorld(world, opt.world, error)) {
    std::fprintf(stderr, "cellblock play: %s\n", error.c_str());
    return 2;
  }

  // An input script replays on the game clock, alongside the mouse and touches.
  if (!opt.input.empty() && !s.script.LoadFile(opt.input, error)) {
    std::fprintf(stderr, "cellblock play: %s\n", error.c_str());
    return 2;
  }
  if (opt.autopilot) s.pilot = std::make_unique<Autopilot>(world, opt.seed);
  s.shots.reserve(8);
  s.taken.reserve(8);
  s.appEvents.reserve(4);
  s.list.Reserve(4096, 1024, 512, 16384);
  s.overlay.visible = opt.stats;
  s.capture = !opt.screenshot.empty();
  s.last = PlaySession::Clock::now();

#ifdef __EMSCRIPTEN__
  PlaySession* page = session.release();
  web::RunPageFrames(*page->world, [](void* arg) { return static_cast<PlaySession*>(arg)->Frame(); }, page);
  return 0;
#else
  while (s.Frame()) {
  }
  s.pipeline.Finish(s);  // the frame still in flight goes out before the window closes
  s.pointer.LiftAll();
  if (s.pilot) {
    std::printf("autopilot timeline (seed %llu):\n", static_cast<unsigned long long>(opt.seed));
    s.pilot->timeline().Print(stdout);
  }
  return s.status;
#endif
}

}  // namespace cb::app
