// Scene and prefab files: every input is checked as `cellblock check` does; one that passes is then
// loaded into a world of its own, played for a few frames and torn down, as `cellblock run` would.
// Prefab paths resolve against the game's data folder, so placements of the shipped prefabs are reached.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/GameTypes.h"
#include "platform/core/Log.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"

namespace {

cb::WorldConfig DataConfig() {
  cb::WorldConfig c;
  c.dataRoot = CB_SOURCE_DIR "/data";
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    cb::RegisterGameTypes();
    cb::Log::SetSink([](cb::Log::Level, std::string_view) {});  // the game's own lines are noise here
    return true;
  }();
  (void)ready;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Its loader keeps the shipped prefabs it has read. Never destroyed: the engine's own statics may go
  // first when the program ends.
  static cb::World* checker = new cb::World(DataConfig());
  cb::Diagnostics faults;
  if (!checker->GetSystem<cb::SceneManager>().loader().CheckText(text, "fuzz.json", faults)) return 0;

  cb::World world(DataConfig());
  cb::Diagnostics late;
  auto& scenes = world.GetSystem<cb::SceneManager>();
  if (scenes.loader().LoadSceneText(text, "fuzz.json", [&]() -> cb::Scene& { return world.CreateScene("Fuzz", -1); },
                                    late))
    for (int frame = 0; frame < 3; ++frame) world.Step(1.0f / 60.0f);
  return 0;
}
