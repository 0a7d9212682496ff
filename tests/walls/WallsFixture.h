// Small worlds of breakable walls: a group, walls with damage stages and debris pieces, and a fresh
// run on the same store.
#pragma once

#include <string>
#include <vector>

#include "items/ItemsFixture.h"
#include "platform/physics/BoxCollider.h"
#include "walls/WallGroupGlobal.h"
#include "walls/WallHandler.h"
#include "walls/WallPart.h"

namespace cb::test {

inline constexpr int WALL_LAYER = 4;

struct WallsWorld : ItemsWorld {
  explicit WallsWorld(std::unique_ptr<Store> store = nullptr) : ItemsWorld(std::move(store)) {}

  WallGroupGlobal& MakeGroup(const Vec3& at, int id = 0, bool save = false) {
    GameObject& g = world.CreateObject("group");
    g.transform().SetPosition(at);
    GameObject& hint = world.CreateObject("hint", &g.transform());
    auto* group = g.AddComponent<WallGroupGlobal>();
    group->ID = id;
    group->Save = save;
    group->TUTO = &hint;
    return *group;
  }

  // A wall of `health` points with `stages` damage stages and two debris pieces, joined to `group`.
  WallHandler& MakeWall(WallGroupGlobal* group, const Vec3& at, int health = 5, int stages = 3) {
    world.BeginConstruction();
    GameObject& g = world.CreateObject("wall");
    g.SetLayer(WALL_LAYER);
    g.transform().SetPosition(at);
    auto* solid = g.AddComponent<BoxCollider>();
    auto* wall = g.AddComponent<WallHandler>();
    wall->HealthPoint = health;
    wall->wallPartsCollider = solid;
    for (int i = 0; i < stages; ++i) wall->HealthForm.emplace_back(&world.CreateObject("stage", &g.transform()));
    GameObject& debris = world.CreateObject("debris", &g.transform());
    for (int i = 0; i < 2; ++i) {
      GameObject& piece = world.CreateObject("piece", &debris.transform());
      piece.transform().SetLocalPosition(Vec3(0.3f * i, 0.0f, 0.0f));
      piece.transform().SetLocalScale(Vec3(0.5f));
      piece.AddComponent<WallPart>()->wallHandler = wall;
    }
    wall->wallPartsGFX = &debris;
    if (group) {
      wall->wallGroupGlobal = group;
      group->wallHandlers.emplace_back(wall);
    }
    world.EndConstruction();
    return *wall;
  }

  // Which damage stages show, e.g. "010".
  static std::string Stages(const WallHandler& wall) {
    std::string out;
    for (const Ref<GameObject>& s : wall.HealthForm) out += s->activeSelf() ? '1' : '0';
    return out;
  }
};

}  // namespace cb::test
