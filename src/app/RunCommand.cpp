// `cellblock run`: runs a world or a scene headless at a fixed frame time, fed by an input script, then
// prints a summary (frames, simulated time, frame-time percentiles, objects alive) on standard error
// and, with --dump-store, the store as one JSON object on standard output.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>  // --fill-store reads JSON

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/DataFolder.h"
#include "app/GameTypes.h"
#include "app/PlayWorld.h"
#include "app/StoreDump.h"
#include "autopilot/Autopilot.h"
#include "autopilot/InvariantChecks.h"
#include "platform/core/DataPath.h"
#include "platform/core/FrameTimes.h"
#include "platform/data/InputScript.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/store/SqliteStore.h"

namespace cb::app {

namespace {

struct RunOptions {
  int world = -1;
  std::string scene;
  double seconds = -1.0;
  long long frames = -1;
  double dt = 1.0 / 60.0;
  std::uint64_t seed = 1;
  std::string save;
  std::string fillStore;  // a JSON object of keys written into the store before the world starts
  std::vector<int> screen{1080, 1920};
  std::string input;
  std::string data;
  bool dumpStore = false;
  bool autopilot = false;
  bool checkInvariants = false;
  LogOptions log;
};

// With --autopilot and no --seconds: half an hour of game time, ended early by the exit ride.
constexpr double AUTOPILOT_SECONDS = 1800.0;
constexpr double AFTER_THE_RIDE_SECONDS = 1.0;  // the next world's first second still runs

// -1 when the command line is sound and the run goes ahead, else the exit status.
int ParseOptions(int argc, char** argv, RunOptions& o) {
  CLI::App cmd("Runs a world or a scene headless at a fixed frame time, fed by an input script, and prints a\n"
               "summary (frames, simulated time, frame-time percentiles, objects alive) on standard error.",
               "cellblock run");
  SetUpCommand(cmd);
  CLI::Option* world = AddWorldOption(cmd, o.world, "The world to run, by its index in the build list");
  cmd.add_option("--scene", o.scene, "A scene file to run instead of a world")->type_name("FILE")->excludes(world);
  CLI::Option* seconds = cmd.add_option("--seconds", o.seconds, "Simulated seconds to run (default 10; above 0, at most 1000000)")
                             ->check(RealNumber(1e-6, 1e6))
                             ->type_name("T");
  AddFramesOption(cmd, o.frames, "Frames to run instead of --seconds")->excludes(seconds);
  cmd.add_option("--dt", o.dt, "Seconds per frame (default 1/60; 0.00001 to 1/3)")
      ->check(RealNumber(1e-5, Time::MAX_DELTA))
      ->type_name("SECONDS");
  AddSeedOption(cmd, o.seed);
  AddSaveOption(cmd, o.save, "Play on this save file (default: a fresh store in memory)");
  cmd.add_option("--fill-store", o.fillStore,
                 "Before the world starts, write these keys into the store (a JSON object of whole numbers and texts)")
      ->type_name("FILE");
  AddScreenOption(cmd, o.screen, "The screen size in pixels an input script refers to (default 1080 1920)");
  AddInputOption(cmd, o.input);
  AddDataOption(cmd, o.data);
  cmd.add_flag("--autopilot", o.autopilot, "Let the autopilot play through the touch input until the exit ride (default --seconds 1800); prints its timeline");
  cmd.add_flag("--check-invariants", o.checkInvariants, "Check the game's invariants after every frame; a broken one is a fault (exit status 1)");
  cmd.add_flag("--dump-store", o.dumpStore, "Print the store as one JSON object on standard output when the run ends");
  AddLogOptions(cmd, o.log);
  cmd.footer("Example: cellblock run --world 0 --seconds 10 --input swipe.txt --dump-store");

  if (const int status = ParseCommandLine(cmd, argc, argv); status >= 0) return status;
  if ((o.world >= 0) == !o.scene.empty()) return CommandLineFault(cmd, "give exactly one of --world N and --scene FILE");
  if (o.autopilot && o.seconds < 0.0 && o.frames < 0) o.seconds = AUTOPILOT_SECONDS;
  if (o.frames < 0 && std::ceil((o.seconds > 0.0 ? o.seconds : 10.0) / o.dt - 1e-9) > MAX_FRAMES)
    return CommandLineFault(cmd, "--seconds at this --dt is more than " + std::to_string(MAX_FRAMES) + " frames");
  std::string error;
  if (!ApplyLogOptions(o.log, error)) return CommandLineFault(cmd, error);
  return -1;
}

// Reads a JSON object of store keys (whole numbers and texts) for --fill-store; keys starting with "//"
// are notes. Nothing is written unless the whole file is sound.
bool ReadStoreFill(const std::string& path, std::vector<Store::Entry>& out, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    error = path + ": cannot read the file";
    return false;
  }
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!doc.is_object()) {
    error = path + ": expected one JSON object of store keys, such as {\"Coins\": 12, \"Inventory_43001\": \"0_3\"}";
    return false;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key().rfind("//", 0) == 0) continue;
    Store::Entry e;
    e.key = it.key();
    const auto& v = it.value();
    if (v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX) {
      e.isInt = true;
      e.intValue = static_cast<std::int32_t>(v.get<long long>());
    } else if (v.is_string()) {
      e.isInt = false;
      e.textValue = v.get<std::string>();
    } else {
      error = path + ": /" + e.key + ": expected a 32-bit whole number or a text";
      return false;
    }
    out.push_back(std::move(e));
  }
  return true;
}

void PrintFaults(const Diagnostics& diag) {
  for (const Fault& f : diag.faults()) std::fprintf(stderr, "%s\n", f.ToString().c_str());
}

}  // namespace

int RunCommand(int argc, char** argv) {
  RunOptions o;
  if (const int status = ParseOptions(argc, argv, o); status >= 0) return status;
  RegisterGameTypes();

  std::vector<Store::Entry> fill;
  if (!o.fillStore.empty()) {
    std::string error;
    if (!ReadStoreFill(o.fillStore, fill, error)) {
      std::fprintf(stderr, "cellblock run: %s\n", error.c_str());
      return 2;
    }
  }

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
    // The player's settings live beside the save, as under `play`.
    auto settings = std::make_unique<SettingsFile>(SettingsFile::PathBeside(o.save));
    std::string error;
    if (!settings->Load(error)) std::fprintf(stderr, "cellblock run: %s\n", error.c_str());
    world.SetSettings(std::move(settings));
  }
  StartNewGameIn(world.store(), buildIndex);  // before --fill-store, which may say otherwise
  for (const Store::Entry& e : fill) {
    if (e.isInt) world.store().SetInt(e.key, e.intValue);
    else world.store().SetString(e.key, e.textValue);
  }
  world.touch().SetScreenSize(Vec2(static_cast<float>(o.screen[0]), static_cast<float>(o.screen[1])));
  if (!scenes.LoadSceneFileNow(sceneFile, sceneFile, sceneName, buildIndex, false, diag)) {
    PrintFaults(diag);
    return 2;
  }

  const float dt = static_cast<float>(o.dt);
  const long frames = o.frames > 0 ? static_cast<long>(o.frames)
                                   : static_cast<long>(std::ceil((o.seconds > 0.0 ? o.seconds : 10.0) / o.dt - 1e-9));
  FrameTimes frameMs;  // fixed room however many frames
  InputScriptPlayer player(script);
  std::vector<std::string> screenshots;  // headless: noted and ignored
  std::vector<bool> background;          // the script's app events
  background.reserve(4);
  std::unique_ptr<Autopilot> pilot;
  if (o.autopilot) pilot = std::make_unique<Autopilot>(world, o.seed);
  std::unique_ptr<InvariantChecks> checks;
  if (o.checkInvariants) checks = std::make_unique<InvariantChecks>(world);
  double rideEnded = -1.0;
  long ran = 0;
  for (long f = 0; f < frames; ++f, ran = f) {
    player.Pump(world.time().unscaledTime + dt, world.touch(), &screenshots, &background);
    for (const bool away : background) world.SetApplicationPaused(away);  // as `play` does for its window
    background.clear();
    if (pilot) {
      pilot->Pump();
      if (pilot->reachedNextWorld()) {
        if (rideEnded < 0.0) rideEnded = world.time().unscaledTime;
        else if (world.time().unscaledTime - rideEnded >= AFTER_THE_RIDE_SECONDS) break;
      }
    }
    const auto t0 = std::chrono::steady_clock::now();
    world.Step(dt);
    const auto t1 = std::chrono::steady_clock::now();
    frameMs.Add(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (checks) checks->Check();
  }

  std::fprintf(stderr,
               "cellblock run: scene '%s' (build index %d): %ld frames, %.3f s simulated, frame time p50 %.3f ms, "
               "p90 %.3f ms, p99 %.3f ms, max %.3f ms, %zu objects alive\n",
               sceneName.c_str(), buildIndex, ran, world.time().time, frameMs.Percentile(0.5), frameMs.Percentile(0.9),
               frameMs.Percentile(0.99), frameMs.max(), world.objectCount());
  // A world exit may have replaced the world the run began in.
  const Scene& ended = world.activeScene();
  if (ended.name() != sceneName || ended.buildIndex() != buildIndex)
    std::fprintf(stderr, "cellblock run: ended in scene '%s' (build index %d)\n", ended.name().c_str(), ended.buildIndex());

  int status = 0;
  if (pilot) {
    std::printf("autopilot timeline (seed %llu):\n", static_cast<unsigned long long>(o.seed));
    pilot->timeline().Print(stdout);
    if (!pilot->reachedNextWorld()) {
      std::printf("autopilot: the exit ride was not reached in %.0f s of game time (last goal: %s)\n", world.time().time,
                  pilot->goal().c_str());
      status = 1;
    }
  }
  if (checks) {
    for (const std::string& fault : checks->faults()) std::fprintf(stderr, "%s\n", fault.c_str());
    if (!checks->faults().empty()) {
      std::fprintf(stderr, "cellblock run: %zu invariant%s broken\n", checks->faults().size(), checks->faults().size() == 1 ? "" : "s");
      status = 1;
    }
  }
  if (o.dumpStore) std::printf("%s\n", StoreAsJson(world.store()).c_str());
  std::fflush(stdout);  // the report is out before the world is torn down
  return status;
}

}  // namespace cb::app
