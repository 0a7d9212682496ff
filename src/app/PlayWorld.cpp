/*
 * Settles which world to open, loads it through the SceneManager, and records a directly chosen
 * world in an empty store. LoadPlayWorld checks the build list, then the index, then loads; a
 * failed stage fills `error` and returns false before the next one starts. StartNewGameIn shares
 * just the WORLD_KEY entry with it.
 */
#include "app/PlayWorld.h"

#include <filesystem>

#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/store/Store.h"

namespace cb::app {
namespace {
std::string Joined(const Diagnostics& diag) {
  std::string out;
  for (const std::string& line : diag.Lines()) out += (out.empty() ? "" : "\n") + line;
  return out;
}
}  // namespace

bool LoadPlayWorld(World& world, int index, std::string& error) {
  SceneManager& scenes = world.GetSystem<SceneManager>();
  scenes.buildSettings();
  if (!scenes.buildFaults().empty()) {
    error = Joined(scenes.buildFaults());
    return false;
  }
  const int count = scenes.sceneCountInBuildSettings();
  if (count == 0) {
    const std::string file = world.dataRoot() + "/" + BuildSettings::FILE_NAME;
    std::error_code ec;
    error = std::filesystem::is_regular_file(file, ec) ? file + ": lists no world scenes to play (try --demo)"
                                                       : file + ": no build list here (check --data, or try --demo)";
    return false;
  }
  // A negative index defers to the store. With 3 worlds, a saved 5 becomes 0, while a 5 passed in
  // is refused.
  if (index < 0) {
    index = world.store().GetInt(WORLD_KEY, 0);
    if (index < 0 || index >= count) index = 0;  // a stale saved world plays the first one
  } else if (index >= count) {
    error = "--world " + std::to_string(index) + ": the build list has worlds 0 to " + std::to_string(count - 1);
    return false;
  }
  Diagnostics diag;
  if (!scenes.LoadSceneNow(index, diag)) {
    error = Joined(diag);
    if (error.empty()) error = "world " + std::to_string(index) + ": could not be loaded";
    return false;
  }
  return true;
}

void StartNewGameIn(Store& store, int index) {
  // Call this before other writes: one saved key makes it do nothing.
  if (index > 0 && store.All().empty()) store.SetInt(WORLD_KEY, index);
}

}  // namespace cb::app
