// A small prison yard for character tests: a 20 x 20 navigation floor, the walker registry, walk points
// and walkers with their agents, stepped at a fixed 1/60 s.
#pragma once

#include <memory>
#include <string>

#include "characters/AIEntitie.h"
#include "characters/AIGlobaleManager.h"
#include "characters/AIWalkebelPoint.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/scene/World.h"

namespace cb::test {

inline constexpr float DT = 1.0f / 60.0f;

// The parameters the characters drive, with a state per pose the way the game's controllers have them.
inline const char* CHARACTER_CONTROLLER = R"({
  "parameters": [
    {"name": "MovementSpeed", "type": "float"}, {"name": "Punch", "type": "bool"},
    {"name": "AttackType", "type": "int"}, {"name": "Busted", "type": "trigger"},
    {"name": "Reset", "type": "trigger"}, {"name": "Punched", "type": "trigger"},
    {"name": "TakeHostage", "type": "trigger"}, {"name": "ReleaseHostage", "type": "trigger"},
    {"name": "Slip", "type": "trigger"}, {"name": "IsDigging", "type": "bool"}
  ],
  "states": [ {"name": "Move", "length": 1, "loop": true} ]
})";

struct CharactersWorld {
  World world;
  AIGlobaleManager* manager = nullptr;
  std::unique_ptr<AnimatorController> controller;

  explicit CharactersWorld(bool withManager = true) {
    world.random().Seed(7);
    GameObject& yard = world.CreateObject("yard");
    yard.AddComponent<NavMeshSurface>()->size = Vec3(20.0f, 8.0f, 20.0f);
    if (withManager) manager = world.CreateObject("ai").AddComponent<AIGlobaleManager>();
    std::string error;
    controller = AnimatorController::Parse(CHARACTER_CONTROLLER, "test controller", error);
  }

  AIWalkebelPoint& Point(Vec3 at, int layer, float radius = 1.0f) {
    world.BeginConstruction();  // the point registers when it wakes, with its layer set
    GameObject& g = world.CreateObject("point");
    g.transform().SetPosition(at);
    auto* p = g.AddComponent<AIWalkebelPoint>();
    p->walkLayer = layer;
    p->areaRaduis = radius;
    world.EndConstruction();
    return *p;
  }

  // A walker body (agent and animator) with the behaviour `T` on it.
  template <class T = AIEntitie>
  T& Walker(Vec3 at, int layer = 0, const char* name = "walker") {
    world.BeginConstruction();
    GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(at);
    g.AddComponent<NavMeshAgent>();
    g.AddComponent<Animator>()->SetController(controller.get());
    T* w = g.AddComponent<T>();
    w->walkingLayer = layer;
    world.EndConstruction();
    return *w;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(DT);
  }
  void Seconds(float s) { Step(static_cast<int>(s / DT + 0.5f)); }
};

inline float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace cb::test
