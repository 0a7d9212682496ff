// The central exchange in a small world that saves everything: a player whose carried stack is saved
// and two saved lock stations with a saved door each. On a first start the player is handed
// COLLECTED bars (what he has gathered); from the store alone one can then tell whether a bar was
// lost or copied: carried + paid (bars in flight count as paid) must equal COLLECTED at every frame
// boundary. Used by the frame-by-frame restart test and by the program the kill test runs.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "game/TriggerArea.h"
#include "items/ItemsFixture.h"
#include "platform/store/Store.h"
#include "stations/HideShowHandler.h"
#include "stations/LockStateHandler.h"

namespace cb::test {

struct ExchangeWorld : ItemsWorld {
  static constexpr int COLLECTED = 30;
  static constexpr int INVENTORY_ID = 43001;
  struct StationSpec {
    int id;
    int doorId;
    int price;
  };
  static constexpr StationSpec STATIONS[2] = {{41001, 42001, 8}, {41002, 42002, 14}};

  Player& player = MakePlayer(INVENTORY_ID, true);
  Inventory& inv = *player.m_inventory;
  LockStateHandler* stations[2] = {};
  HideShowHandler* doors[2] = {};
  TriggerArea* zones[2] = {};

  explicit ExchangeWorld(std::unique_ptr<Store> store) : ItemsWorld(std::move(store)) {
    const bool firstStart = world.store().All().empty();
    world.BeginConstruction();
    for (int i = 0; i < 2; ++i) {
      GameObject& g = world.CreateObject("station" + std::to_string(i));
      g.transform().SetPosition(Vec3(4.0f * static_cast<float>(i + 1), 0.0f, 8.0f));
      GameObject& point = world.CreateObject("point", &g.transform());
      zones[i] = world.CreateObject("zone", &g.transform()).AddComponent<TriggerArea>();
      GameObject& doorObject = world.CreateObject("door" + std::to_string(i));
      doors[i] = doorObject.AddComponent<HideShowHandler>();
      doors[i]->ID = STATIONS[i].doorId;
      doors[i]->Save = true;
      doors[i]->LockedGFX = &world.CreateObject("bars", &doorObject.transform());
      LockStateHandler* s = g.AddComponent<LockStateHandler>();
      s->fromTrans = &point.transform();
      s->ID = STATIONS[i].id;
      s->Save = true;
      s->PrixCount = STATIONS[i].price;
      s->currency = templates[0];
      s->triggerArea = zones[i];
      s->LockedGFX = &world.CreateObject("locked", &g.transform());
      s->UnLockedGFX = &world.CreateObject("open", &g.transform());
      s->hideShowHandler = doors[i];
      stations[i] = s;
    }
    world.EndConstruction();
    if (firstStart)
      for (int n = 0; n < COLLECTED; ++n) inv.AddNewItem(*templates[0]);
    Frames(1);
  }

  // The player stands on both pads.
  void EnterZones() {
    for (TriggerArea* z : zones) z->Enter(player.gameObject());
  }
  bool AllOpen() const { return !stations[0]->IsLocked && !stations[1]->IsLocked && !doors[0]->IsLocked && !doors[1]->IsLocked; }

  // -- What the store says.
  // Bars of kind 0 in the saved stack.
  static int SavedCarried(const Store& store) {
    const std::string value = store.GetString(Inventory::INVENTORY_SAVEKEY + std::to_string(INVENTORY_ID));
    if (value.empty()) return 0;
    const std::size_t sep = value.find('_');
    int count = -1;
    if (value.substr(0, sep) != "0" || sep == std::string::npos) return -1;
    const std::string_view n(value.data() + sep + 1, value.size() - sep - 1);
    auto [ptr, ec] = std::from_chars(n.data(), n.data() + n.size(), count);
    return ec == std::errc() && ptr == n.data() + n.size() ? count : -1;
  }
  // Units the saved stations count as paid.
  static int SavedPaid(const Store& store) {
    int paid = 0;
    for (const StationSpec& s : STATIONS) {
      const std::string id = std::to_string(s.id);
      const std::string lockKey = std::string(LockStateHandler::LOCKSTATE_SAVEKEY) + id;
      if (!store.HasKey(lockKey)) continue;
      if (store.GetInt(lockKey, 1) != 1) paid += s.price;
      else paid += s.price - store.GetInt(std::string(LockStateHandler::TraderCount_SAVEKEY) + id, s.price);
    }
    return paid;
  }
  // Nothing saved yet (a kill before the first frame ended) or every bar accounted for exactly once.
  static std::string CheckSaved(const Store& store) {
    if (store.All().empty()) return {};
    const int carried = SavedCarried(store), paid = SavedPaid(store);
    if (carried < 0) return "the saved stack is not soap only";
    if (carried + paid != COLLECTED)
      return "carried " + std::to_string(carried) + " + paid " + std::to_string(paid) + " != collected " +
             std::to_string(COLLECTED);
    return {};
  }
};

}  // namespace cb::test
