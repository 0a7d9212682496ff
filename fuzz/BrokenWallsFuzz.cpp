// The wall group's saved value ("2_0": positions of its broken walls): any string in the store is
// loaded into a group of three walls as the game loads it on the first frame, sound fields breaking
// their walls, the rest skipped with one warning.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "walls/WallGroupGlobal.h"
#include "walls/WallHandler.h"

namespace {

constexpr int WALLS = 3;

void PlayOne(std::string_view saved) {
  cb::World world;
  world.store().SetString(std::string(cb::WallGroupGlobal::WALLGROUP_SAVEKEY) + "9", std::string(saved));
  world.BeginConstruction();
  cb::GameObject& g = world.CreateObject("group");
  auto* group = g.AddComponent<cb::WallGroupGlobal>();
  group->ID = 9;
  group->Save = true;
  for (int i = 0; i < WALLS; ++i) {
    cb::GameObject& w = world.CreateObject("wall" + std::to_string(i), &g.transform());
    auto* wall = w.AddComponent<cb::WallHandler>();
    wall->wallGroupGlobal = group;
    group->wallHandlers.emplace_back(wall);
  }
  world.EndConstruction();
  world.Step(1.0f / 60.0f);  // first frame: the group reads its value and breaks the walls it names
  if (group->wallDestroyedHandlers.size() > WALLS) __builtin_trap();  // each wall is listed once at most
  for (int p : group->wallDestroyedHandlers)
    if (p < 0 || p >= WALLS) __builtin_trap();  // only walls of the group
  world.Step(1.0f / 60.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    cb::Log::SetSink([](cb::Log::Level, std::string_view) {});
    return true;
  }();
  (void)quiet;
  PlayOne(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
