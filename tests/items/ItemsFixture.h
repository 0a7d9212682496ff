// Small worlds for the carried-items and station tests: item templates, a transfer manager, a player
// with its carried stack, and a receiver that writes down what lands.
#pragma once

#include <string>
#include <vector>

#include "game/Entitie.h"
#include "game/Items.h"
#include "items/Inventory.h"
#include "items/TransferManager.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/store/MemoryStore.h"
#include "player/Player.h"

namespace cb::test {

inline constexpr float DT = 1.0f / 60.0f;

// A receiver that records each item that reaches it as "kind:worth".
class Catcher : public Entitie {
  CB_COMPONENT(Catcher, Entitie)
 public:
  std::vector<std::string> got;
  std::vector<Vec3> at;  // where each one was when it landed
  void OnItemRecieved(Items* item) override {
    got.push_back(std::to_string(item->ID) + ":" + std::to_string(item->AddCount));
    at.push_back(item->transform().position());
  }
};
// Header-only registration so both test programs can use it.
inline const TypeInfo& Catcher::StaticType() {
  static const TypeInfo& info = TypeRegistry::Define<Catcher>("Catcher");
  return info;
}
inline void Catcher::Reflect(TypeBuilder<Catcher>&) {}

// A fresh in-memory store holding what `from` holds: the next run of the game on the same device.
inline std::unique_ptr<Store> CopyStore(const Store& from) {
  auto to = std::make_unique<MemoryStore>();
  for (const Store::Entry& e : from.All()) {
    if (e.isInt) to->SetInt(e.key, e.intValue);
    else to->SetString(e.key, e.textValue);
  }
  return to;
}

inline WorldConfig WithStore(std::unique_ptr<Store> store) {
  WorldConfig c;
  c.store = std::move(store);
  return c;
}

struct ItemsWorld {
  World world;
  TransferManager* transfers = nullptr;
  std::vector<Items*> templates;  // by kind: 0 soap, 1 hammer, 2 ball, 3 coin

  explicit ItemsWorld(std::unique_ptr<Store> store = nullptr, int kinds = 4) : world(WithStore(std::move(store))) {
    GameObject& g = world.CreateObject("transfers");
    transfers = g.AddComponent<TransferManager>();
    for (int k = 0; k < kinds; ++k) templates.push_back(&MakeTemplate(k));
    for (Items* t : templates) transfers->itemsPrefabs.emplace_back(t);
  }

  // An item template in the template store, with a stack model.
  Items& MakeTemplate(int kind, int worth = 1) {
    GameObject& t = world.CreateObject("item" + std::to_string(kind), nullptr, &world.templateStore());
    Items* item = t.AddComponent<Items>();
    item->ID = kind;
    item->AddCount = worth;
    item->LookCam = false;
    item->uiSprite = "icon" + std::to_string(kind);
    GameObject& gfx = world.CreateObject("gfx" + std::to_string(kind), nullptr, &world.templateStore());
    item->Gfx = &gfx;
    return *item;
  }

  // An inventory on its own object, its pivot a child.
  Inventory& MakeInventory(int id = 0, bool save = false, bool isPlayer = false) {
    world.BeginConstruction();
    GameObject& g = world.CreateObject("carrier");
    GameObject& pivot = world.CreateObject("pivot", &g.transform());
    Inventory* inv = g.AddComponent<Inventory>();
    inv->ID = id;
    inv->Save = save;
    inv->IsPlayer = isPlayer;
    inv->Pivot = &pivot.transform();
    world.EndConstruction();
    return *inv;
  }

  // The player with its carried stack and hand-over point.
  Player& MakePlayer(int inventoryId = 0, bool save = false) {
    world.BeginConstruction();
    GameObject& g = world.CreateObject("Player");
    g.SetTag("Player");
    GameObject& hand = world.CreateObject("hand", &g.transform());
    hand.transform().SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
    GameObject& back = world.CreateObject("back", &g.transform());
    GameObject& pivot = world.CreateObject("pivot", &back.transform());
    Inventory* inv = back.AddComponent<Inventory>();
    inv->ID = inventoryId;
    inv->Save = save;
    inv->IsPlayer = true;
    inv->Pivot = &pivot.transform();
    Player* p = g.AddComponent<Player>();
    p->m_inventory = inv;
    p->fromTrans = &hand.transform();
    world.EndConstruction();
    return *p;
  }

  template <class T = Catcher>
  T& MakeReceiver(const Vec3& at, const char* name = "receiver") {
    GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(at);
    GameObject& point = world.CreateObject("point", &g.transform());
    T* r = g.template AddComponent<T>();
    r->fromTrans = &point.transform();
    return *r;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(DT);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / DT + 0.5f)); }

  // Carried kinds in order, e.g. "0,3,0".
  static std::string Kinds(const Inventory& inv) {
    std::string out;
    for (const auto& r : inv.inventoryItems) {
      if (!out.empty()) out += ',';
      out += r ? std::to_string(r->ID) : "?";
    }
    return out;
  }
};

}  // namespace cb::test
