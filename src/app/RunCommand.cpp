// `cellblock run`: runs a world or a scene headless at a fixed frame time, fed by an input script, then
// prints a summary (frames, simulated time, frame-time percentiles, objects alive) on standard error
// and, with --dump-store, the store as one JSON object on standard output.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>  // --dump-store prints the store as JSON

#include "app/Commands.h"
#include "app/DataFolder.h"
#include "flow/GameTypes.h"
#include "platform/core/DataPath.h"
#include "platform/data/InputScript.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/store/SqliteStore.h"

namespace cb::app {

namespace {

const char* RUN_USAGE =
    "usage: cellblock run (--world N | --scene FILE) [--seconds T | --frames N] [--dt SECONDS] [--seed N]\n"
    "                     [--save PATH] [--screen W H] [--input FILE] [--data DIR] [--dump-store]\n";

struct RunOptions {
  int world = -1;
  std::string scene;
  double seconds = -1.0;
  long frames = -1;
  double dt = 1.0 / 60.0;
  std::uint64_t seed = 1;
  std::string save;
  float screenW = 1080.0f, screenH = 1920.0f;
  std::string input;
  std::string data;
  bool dumpStore = false;
};

constexpr long MAX_FRAMES = 100000000;

bool Fail(const std::string& message) {
  std::fprintf(stderr, "cellblock run: %s\n%s", message.c_str(), RUN_USAGE);
  return false;
}

bool ParseLong(const char* s, long lo, long hi, long& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s, &end, 10);
  if (errno || end == s || *end || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseDouble(const char* s, double lo, double hi, double& out) {
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  if (end == s || *end || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseOptions(int argc, char** argv, RunOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](int n = 1) -> bool {
      if (i + n >= argc) return Fail(a + " needs " + (n == 1 ? "a value" : std::to_string(n) + " values"));
      return true;
    };
    long n = 0;
    if (a == "--world") {
      if (!value()) return false;
      if (!ParseLong(argv[++i], 0, 1000000, n)) return Fail("--world takes a build index (0 or more)");
      o.world = static_cast<int>(n);
    } else if (a == "--scene") {
      if (!value()) return false;
      o.scene = argv[++i];
    } else if (a == "--seconds") {
      if (!value()) return false;
      if (!ParseDouble(argv[++i], 1e-6, 1e6, o.seconds)) return Fail("--seconds takes a positive number of seconds");
    } else if (a == "--frames") {
      if (!value()) return false;
      if (!ParseLong(argv[++i], 1, MAX_FRAMES, o.frames)) return Fail("--frames takes a positive number of frames");
    } else if (a == "--dt") {
      if (!value()) return false;
      if (!ParseDouble(argv[++i], 1e-5, Time::MAX_DELTA, o.dt)) return Fail("--dt takes seconds per frame, above 0 and at most 1/3");
    } else if (a == "--seed") {
      if (!value()) return false;
      char* end = nullptr;
      const char* s = argv[++i];
      errno = 0;
      o.seed = std::strtoull(s, &end, 10);
      if (errno || end == s || *end || *s == '-') return Fail("--seed takes a whole number");
    } else if (a == "--save") {
      if (!value()) return false;
      o.save = argv[++i];
    } else if (a == "--screen") {
      if (!value(2)) return false;
      long w = 0, h = 0;
      if (!ParseLong(argv[i + 1], 1, 100000, w) || !ParseLong(argv[i + 2], 1, 100000, h))
        return Fail("--screen takes a width and a height in pixels");
      o.screenW = static_cast<float>(w);
      o.screenH = static_cast<float>(h);
      i += 2;
    } else if (a == "--input") {
      if (!value()) return false;
      o.input = argv[++i];
    } else if (a == "--data") {
      if (!value()) return false;
      o.data = argv[++i];
    } else if (a == "--dump-store") {
      o.dumpStore = true;
    } else {
      return Fail("unknown option '" + a + "'");
    }
  }
  if ((o.world >= 0) == !o.scene.empty()) return Fail("give exactly one of --world N and --scene FILE");
  if (o.seconds > 0.0 && o.frames > 0) return Fail("give --seconds or --frames, not both");
  if (o.frames < 0 && std::ceil((o.seconds > 0.0 ? o.seconds : 10.0) / o.dt - 1e-9) > MAX_FRAMES)
    return Fail("--seconds at this --dt is more than " + std::to_string(MAX_FRAMES) + " frames");
  return true;
}

double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0.0;
  const std::size_t i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size()))) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}

void PrintFaults(const Diagnostics& diag) {
  for (const Fault& f : diag.faults()) std::fprintf(stderr, "%s\n", f.ToString().c_str());
}

}  // namespace

int RunCommand(int argc, char** argv) {
  RunOptions o;
  if (!ParseOptions(argc, argv, o)) return 2;
  RegisterGameTypes();

  InputScript script;
  if (!o.input.empty()) {
    std::string error;
    if (!script.LoadFile(o.input, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 2;
    }
  }

  WorldConfig config;
  config.seed = o.seed;
  config.dataRoot = !o.data.empty() ? o.data : (!o.scene.empty() ? DataFolderFor(o.scene) : DefaultDataFolder());
  World world(std::move(config));
  SceneManager& scenes = world.GetSystem<SceneManager>();

  // The world is read and checked before any store is opened: a world with faults never starts and
  // never writes to the save file.
  std::string sceneFile = o.scene, sceneName;
  int buildIndex = -1;
  Diagnostics diag;
  diag.Append(scenes.buildFaults());
  if (diag.empty()) {
    const BuildSettings& build = scenes.buildSettings();
    if (o.world >= 0) {
      if (o.world >= static_cast<int>(build.scenes().size())) {
        std::fprintf(stderr, "cellblock run: no world %d: %s/build.json lists %zu scene%s\n", o.world,
                     world.dataRoot().c_str(), build.scenes().size(), build.scenes().size() == 1 ? "" : "s");
        return 2;
      }
      buildIndex = o.world;
      sceneName = build.scenes()[static_cast<std::size_t>(o.world)].name;
      sceneFile = world.dataRoot() + "/" + build.scenes()[static_cast<std::size_t>(o.world)].file;
    } else {
      // A scene file of the build list keeps its name and build index, so the game sees the world it is.
      buildIndex = build.SceneIndexOfFile(DataRelativePath(world.dataRoot(), o.scene));
      sceneName = buildIndex >= 0 ? build.scenes()[static_cast<std::size_t>(buildIndex)].name
                                  : std::filesystem::path(o.scene).stem().string();
    }
    scenes.loader().CheckSceneFile(sceneFile, sceneFile, diag);
  }
  if (!diag.empty()) {
    PrintFaults(diag);
    std::fprintf(stderr, "cellblock run: the world was not started (%zu fault%s)\n", diag.size(), diag.size() == 1 ? "" : "s");
    return 2;
  }
  if (!o.save.empty()) {
    // The store says what is wrong, once. A read-only save is played on in memory; a save that cannot
    // be used at all, or is held by another copy, ends the run.
    SaveStore save = OpenSaveStore(o.save);
    if (!save.persistent() && !save.readOnly) return 2;
    world.SetStore(std::move(save.store));
  }
  world.touch().SetScreenSize(Vec2(o.screenW, o.screenH));
  if (!scenes.LoadSceneFileNow(sceneFile, sceneFile, sceneName, buildIndex, false, diag)) {
    PrintFaults(diag);
    return 2;
  }

  const float dt = static_cast<float>(o.dt);
  const long frames = o.frames > 0 ? o.frames
                                   : static_cast<long>(std::ceil((o.seconds > 0.0 ? o.seconds : 10.0) / o.dt - 1e-9));
  std::vector<double> frameMs;
  frameMs.reserve(static_cast<std::size_t>(std::min(frames, 1L << 20)));  // a long run grows it as it goes
  InputScriptPlayer player(script);
  std::vector<std::string> screenshots;  // headless: noted and ignored
  for (long f = 0; f < frames; ++f) {
    player.Pump(world.time().unscaledTime + dt, world.touch(), &screenshots);
    const auto t0 = std::chrono::steady_clock::now();
    world.Step(dt);
    const auto t1 = std::chrono::steady_clock::now();
    frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }

  std::vector<double> sorted = frameMs;  // after the run: the sort does not count as frame time
  std::sort(sorted.begin(), sorted.end());
  std::fprintf(stderr,
               "cellblock run: scene '%s' (build index %d): %ld frames, %.3f s simulated, frame time p50 %.3f ms, "
               "p90 %.3f ms, p99 %.3f ms, max %.3f ms, %zu objects alive\n",
               sceneName.c_str(), buildIndex, frames, world.time().time, Percentile(sorted, 0.5), Percentile(sorted, 0.9), Percentile(sorted, 0.99),
               sorted.empty() ? 0.0 : sorted.back(), world.objectCount());

  if (o.dumpStore) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const Store::Entry& e : world.store().All()) {
      if (e.isInt) out[e.key] = e.intValue;
      else out[e.key] = e.textValue;
    }
    // Invalid UTF-8 in a saved text is replaced rather than ending the dump.
    std::printf("%s\n", out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
  }
  std::fflush(stdout);  // the report is out before the world is torn down
  return 0;
}

}  // namespace cb::app
