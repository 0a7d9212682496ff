// World 1 and a world of 100 copies of it in a real window (software GL under Xvfb on a machine
// without a GPU): frame time, draw calls and meshes drawn at 540 x 960 and 1080 x 1920. Each size and
// world is drawn as the game draws it and, beside it, as it was drawn before culling (every renderer
// listed, both sides of every face, edges always multisampled), so each figure has its baseline from
// the same run; 1080 x 1920 is also drawn at render scale 0.5. A frame is the world's step, the draw list, the GL submission
// and the buffer swap, overlapped as the game runs them (the picture of one frame is made while the
// next one steps, FramePipeline); the frame is also told in its two halves, the step and the window's
// share (draw list, GL submission, the swap's wait), since a bigger world costs its step more whatever
// the window does.
//
//   xvfb-run -s "-screen 0 1080x1920x24" build/release/bench/bench_WindowBench [frames]
//   bench_WindowBench FRAMES COPIES [WIDTH HEIGHT [serial]]   one world as the game draws it (or one
//                                                            stage after another), for a profiler
//   bench_WindowBench overlap [FRAMES [RUNS]]   the frame one after another beside overlapped
//   bench_WindowBench probe [COPIES [WIDTH HEIGHT]]   does the rasteriser draw while the CPU works?
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "ScaledWorld.h"
#include "app/GameTypes.h"
#include "platform/core/Log.h"
#include "platform/draw/DrawList.h"
#include "platform/draw/Font.h"
#include "platform/draw/FramePipeline.h"
#include "platform/draw/SceneDrawBuilder.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/Window.h"
#include "platform/scene/World.h"

namespace cb::bench {
namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Config {
  int copies;
  int width, height;
  bool culled;  // view and back-face culling on (the game), or off (before)
  float scale;
  bool overlap = true;  // the GPU draws one frame while the next steps (the game), or one after another
};

struct Figures {
  double frameMs = 0.0;
  double stepMs = 0.0, drawMs = 0.0;  // the frame's halves: the world's step, and the window's share
  double listCpuMs = 0.0;             // of the window's share, the draw list's thread CPU time
  double waitMs = 0.0;                // of the window's share, the time the swap waited
  double drawCalls = 0.0, meshes = 0.0, culled = 0.0;
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The game's frame without its input: the world's step, the draw list, the GL submission and the
// swap, in the order the pipeline gives them.
struct BenchStages final : render::FramePipeline::Stages {
  using Clock = std::chrono::steady_clock;
  World* world = nullptr;
  render::Window* window = nullptr;
  render::Font* font = nullptr;
  render::GlRenderer* renderer = nullptr;
  render::SceneDrawBuilder* builder = nullptr;
  render::DrawList* list = nullptr;
  bool flush = false;
  int w = 0, h = 0;
  double stepMs = 0.0, listCpuMs = 0.0, waitMs = 0.0;

  bool Begin() override { return true; }
  void Step() override {
    const auto start = Clock::now();
    world->Step(FRAME);
    stepMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  render::FramePipeline::Drawn Draw() override {
    const double cpu0 = ThreadCpuMs();
    builder->Build(*world, *list, font);
    listCpuMs += ThreadCpuMs() - cpu0;
    renderer->Draw(*list, *font, w, h);
    if (flush) renderer->Flush();
    return render::FramePipeline::Drawn::Issued;
  }
  void Present() override {
    const auto start = Clock::now();
    window->Swap();
    waitMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
};

WorldConfig BenchWorldConfig() {
  WorldConfig config;
  config.dataRoot = DataRoot();
  return config;
}

// A window opened as the game opens it, its renderer and font ready, and the world of that many copies
// loaded at the window's size.
struct ScaledWindow {
  World world{BenchWorldConfig()};
  render::Window window;
  render::Font font;
  render::GlRenderer renderer;

  bool Open(int copies, int width, int height) {  // false (said on stderr) when any of it fails
    render::WindowConfig wc;
    wc.width = width;
    wc.height = height;
    wc.vsync = false;
    wc.multisample = false;  // as the game opens it
    std::string error;
    bool ok = window.Open(wc, error) && font.Load(FONT, error) && renderer.Init(font, error);
    if (ok) {
      world.touch().SetScreenSize(window.drawableSize());
      ok = LoadScaledWorld(world, copies, error);
    }
    if (!ok) std::fprintf(stderr, "bench_WindowBench: %s\n", error.c_str());
    return ok;
  }
};

bool Measure(const Config& c, int frames, Figures& out) {
  ScaledWindow scaled;
  if (!scaled.Open(c.copies, c.width, c.height)) return false;
  auto& [world, window, font, renderer] = scaled;
  renderer.SetRenderScale(c.scale);
  renderer.SetBackFaceCulling(c.culled);
  if (!c.culled) renderer.SetMultisample(4);  // before, the window was always multisampled
  const Vec2 size = window.drawableSize();
  render::SceneDrawBuilder builder;
  builder.cullOutsideView = c.culled;
  render::DrawList list;
  BenchStages stages;
  stages.world = &world;
  stages.window = &window;
  stages.font = &font;
  stages.renderer = &renderer;
  stages.builder = &builder;
  stages.list = &list;
  stages.flush = c.overlap;
  stages.w = static_cast<int>(size.x);
  stages.h = static_cast<int>(size.y);
  render::FramePipeline pipeline(c.overlap);
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < 30; ++i) pipeline.Frame(stages);  // shaders compiled, buffers grown
  stages.stepMs = stages.listCpuMs = stages.waitMs = 0.0;
  const auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) {
    pipeline.Frame(stages);
    out.drawCalls += renderer.drawCalls();
    out.meshes += static_cast<double>(list.meshes.size());
    out.culled += list.meshesCulled;
  }
  // Overlapped, the last frame's picture is still in flight; showing it ends the run's last frame,
  // where the warm-up's last one was shown inside the run.
  const auto t1 = std::chrono::steady_clock::now();
  pipeline.Finish(stages);
  out.frameMs = std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
  out.stepMs = stages.stepMs / frames;
  out.listCpuMs = stages.listCpuMs / frames;
  out.waitMs = stages.waitMs / frames;
  out.drawMs = out.frameMs - out.stepMs;
  out.drawCalls /= frames;
  out.meshes /= frames;
  out.culled /= frames;
  return true;
}

// The window loop one after another (the frame as it was) and overlapped (as the game runs it now),
// World 1 and 100 copies at both window sizes, RUNS turns of each taken in turn; medians.
int CompareOverlap(int frames, int runs) {
  std::printf("| world | window | frame ms, one after another | frame ms, overlapped | x World 1, one after another | "
              "x World 1, overlapped | step ms | swap wait ms, one after another | swap wait ms, overlapped |\n");
  std::printf("| --- | --- | --- | --- | --- | --- | --- | --- | --- |\n");
  runs = std::clamp(runs, 1, 15);
  for (int size = 0; size < 2; ++size) {
    const int wdt = size ? 1080 : 540, hgt = size ? 1920 : 960;
    double world1[2] = {0.0, 0.0};
    for (int copies : {1, 100}) {
      Figures serial[15], overlapped[15];
      for (int k = 0; k < runs; ++k) {
        if (!Measure({copies, wdt, hgt, true, 1.0f, false}, frames, serial[k])) return 1;
        if (!Measure({copies, wdt, hgt, true, 1.0f, true}, frames, overlapped[k])) return 1;
      }
      auto median = [runs](Figures* f, double Figures::*field) {
        double v[15];
        for (int k = 0; k < runs; ++k) v[k] = f[k].*field;
        std::sort(v, v + runs);
        return v[runs / 2];
      };
      const double s = median(serial, &Figures::frameMs), o = median(overlapped, &Figures::frameMs);
      if (copies == 1) world1[0] = s, world1[1] = o;
      std::printf("| %dx | %dx%d | %.2f | %.2f | %.2fx | %.2fx | %.2f | %.2f | %.2f |\n", copies, wdt, hgt, s, o, s / world1[0],
                  o / world1[1], median(overlapped, &Figures::stepMs), median(serial, &Figures::waitMs),
                  median(overlapped, &Figures::waitMs));
      std::fflush(stdout);
    }
  }
  return 0;
}

// Does the rasteriser draw while the CPU works? Each frame is issued and flushed, then the CPU spins
// for a while, then the swap is timed: if the picture was made during the spin, the swap waits less
// the longer the spin.
bool Probe(int copies, int width, int height) {
  ScaledWindow scaled;
  if (!scaled.Open(copies, width, height)) return false;
  auto& [world, window, font, renderer] = scaled;
  const Vec2 size = window.drawableSize();
  render::SceneDrawBuilder builder;
  render::DrawList list;
  using Clock = std::chrono::steady_clock;
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  for (int i = 0; i < 30; ++i) {
    world.Step(FRAME);
    builder.Build(world, list, &font);
    renderer.Draw(list, font, w, h);
    window.Swap();
  }
  for (bool flush : {true, false})
    for (double spinMs : {0.0, 2.0, 4.0, 8.0, 16.0}) {
      double waits[40];
      double issue = 0.0;
      for (double& wait : waits) {
        world.Step(FRAME);
        builder.Build(world, list, &font);
        const auto issued0 = Clock::now();
        renderer.Draw(list, font, w, h);
        if (flush) renderer.Flush();
        const auto issued = Clock::now();
        issue += std::chrono::duration<double, std::milli>(issued - issued0).count();
        while (std::chrono::duration<double, std::milli>(Clock::now() - issued).count() < spinMs) {
        }
        const auto swap0 = Clock::now();
        window.Swap();
        wait = std::chrono::duration<double, std::milli>(Clock::now() - swap0).count();
      }
      std::sort(waits, waits + 40);
      std::printf("%dx %dx%d, %s, CPU busy %4.1f ms after issuing (issue %.2f ms): swap %.2f ms (median of 40)\n", copies,
                  width, height, flush ? "flushed" : "not flushed", spinMs, issue / 40.0, waits[20]);
      std::fflush(stdout);
    }
  return true;
}

}  // namespace
}  // namespace cb::bench

int main(int argc, char** argv) {
  using namespace cb;
  const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 120;
  Log::SetQuiet(true);
  std::string why;
  if (!render::Window::DisplayAvailable(why)) {
    std::fprintf(stderr, "bench_WindowBench: no display (%s); run it under xvfb-run\n", why.c_str());
    return 2;
  }
  RegisterGameTypes();
  if (argc > 1 && std::string(argv[1]) == "probe") {
    const int copies = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const int wdt = argc > 4 ? std::atoi(argv[3]) : 540, hgt = argc > 4 ? std::atoi(argv[4]) : 960;
    return bench::Probe(copies, wdt, hgt) ? 0 : 1;
  }
  if (argc > 1 && std::string(argv[1]) == "overlap")
    return bench::CompareOverlap(argc > 2 ? std::max(10, std::atoi(argv[2])) : 60, argc > 3 ? std::atoi(argv[3]) : 3);
  if (argc > 2) {  // one world, drawn as the game draws it, for a profiler
    const int copies = std::max(1, std::atoi(argv[2]));
    const int wdt = argc > 4 ? std::atoi(argv[3]) : 540, hgt = argc > 4 ? std::atoi(argv[4]) : 960;
    const bool serial = argc > 5 && std::string(argv[5]) == "serial";
    bench::Figures f;
    if (!bench::Measure({copies, wdt, hgt, true, 1.0f, !serial}, frames, f)) return 1;
    std::printf("%dx at %dx%d%s: frame %.2f ms (step %.2f, window %.2f of which swap wait %.2f; draw list %.3f ms CPU), "
                "%.0f meshes drawn, %.0f left out\n",
                copies, wdt, hgt, serial ? ", one after another" : "", f.frameMs, f.stepMs, f.drawMs, f.waitMs, f.listCpuMs,
                f.meshes, f.culled);
    return 0;
  }
  std::printf("| world | window | render scale | frame ms (before) | fps (before) | step ms | window's share ms | "
              "draw calls (before) | meshes drawn (before) | left out |\n");
  std::printf("| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |\n");
  double world1[2] = {0.0, 0.0}, world1Draw[2] = {0.0, 0.0};
  for (int copies : {1, 100})
    for (int size = 0; size < 2; ++size) {
      const int wdt = size ? 1080 : 540, hgt = size ? 1920 : 960;
      for (float scale : {1.0f, 0.5f}) {
        if (scale < 1.0f && size == 0) continue;
        // Three turns each, taken in turn, and the median of each: a shared machine's noise
        // falls on both alike.
        bench::Figures nowRuns[3], beforeRuns[3];
        for (int k = 0; k < 3; ++k) {
          if (!bench::Measure({copies, wdt, hgt, true, scale}, frames, nowRuns[k])) return 1;
          if (!bench::Measure({copies, wdt, hgt, false, scale}, frames, beforeRuns[k])) return 1;
        }
        auto median = [](bench::Figures* runs) {
          std::sort(runs, runs + 3, [](const bench::Figures& a, const bench::Figures& b) { return a.frameMs < b.frameMs; });
          return runs[1];
        };
        // The window's share on its own: the median of the three turns' shares.
        double shares[3] = {nowRuns[0].drawMs, nowRuns[1].drawMs, nowRuns[2].drawMs};
        std::sort(shares, shares + 3);
        const bench::Figures now = median(nowRuns), before = median(beforeRuns);
        if (copies == 1 && scale >= 1.0f) {
          world1[size] = now.frameMs;
          world1Draw[size] = shares[1];
        }
        char ratio[48] = "", drawRatio[48] = "";
        if (copies > 1 && scale >= 1.0f) {
          std::snprintf(ratio, sizeof ratio, ", %.2fx World 1", now.frameMs / world1[size]);
          std::snprintf(drawRatio, sizeof drawRatio, ", %.2fx World 1", shares[1] / world1Draw[size]);
        }
        std::printf("| %dx | %dx%d | %.2f | %.2f (%.2f)%s | %.0f (%.0f) | %.2f | %.2f%s | %.0f (%.0f) | %.0f (%.0f) | %.0f |\n",
                    copies, wdt, hgt, scale, now.frameMs, before.frameMs, ratio, 1000.0 / now.frameMs,
                    1000.0 / before.frameMs, now.stepMs, shares[1], drawRatio, now.drawCalls, before.drawCalls, now.meshes,
                    before.meshes, now.culled);
        std::fflush(stdout);
      }
    }
  return 0;
}
