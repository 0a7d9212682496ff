// The carried stack's saved value ("kind_count_kind_count"): any string in the store is loaded into
// an inventory as the game loads it on the first frame, known kinds becoming items, the rest skipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/Items.h"
#include "items/Inventory.h"
#include "items/TransferManager.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace {

// A world with item templates of kinds 0..3 and one saved inventory.
struct ItemsWorld {
  cb::World world;
  cb::Inventory* inventory = nullptr;

  ItemsWorld() {
    auto* transfers = world.CreateObject("transfers").AddComponent<cb::TransferManager>();
    for (int kind = 0; kind < 4; ++kind) {
      cb::GameObject& t = world.CreateObject("item" + std::to_string(kind), nullptr, &world.templateStore());
      auto* item = t.AddComponent<cb::Items>();
      item->ID = kind;
      item->LookCam = false;
      transfers->itemsPrefabs.emplace_back(item);
    }
    cb::GameObject& g = world.CreateObject("carrier");
    inventory = g.AddComponent<cb::Inventory>();
    inventory->ID = 7;
    inventory->Save = true;
    world.Step(1.0f / 60.0f);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    cb::Log::SetSink([](cb::Log::Level, std::string_view) {});
    return true;
  }();
  (void)quiet;
  static ItemsWorld& w = *new ItemsWorld;  // never destroyed: the engine's statics may go first at exit
  w.world.store().SetString("Inventory_7", std::string(reinterpret_cast<const char*>(data), size));
  w.inventory->LoadData();
  if (w.inventory->inventoryItems.size() > 10000) __builtin_trap();  // a saved value never makes more
  w.inventory->PopItem();
  w.world.Step(1.0f / 60.0f);  // the emptied stack is saved and its items go away
  return 0;
}
