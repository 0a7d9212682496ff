// A small prison yard for character tests: a 20 x 20 navigation floor, the walker registry, walk points,
// walkers on their agents and, from the items fixture, item templates and a player with his stack.
// Stepped at a fixed 1/60 s.
#pragma once

#include <memory>
#include <string>

#include "characters/AIEntitie.h"
#include "characters/AIGlobaleManager.h"
#include "characters/AIWalkebelPoint.h"
#include "game/AnimationEventRelay.h"
#include "items/ItemPref.h"
#include "items/ItemsFixture.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"

namespace cb::test {

inline constexpr int PRISONER_LAYER = 3;

// The parameters the characters drive; one looping state is enough for the logic.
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

struct CharactersWorld : ItemsWorld {
  AIGlobaleManager* manager = nullptr;
  std::unique_ptr<AnimatorController> controller;
  ItemPref* soapPickup = nullptr;  // template of the soap that bursts out of prisoners

  explicit CharactersWorld(bool withManager = true, std::unique_ptr<Store> store = nullptr)
      : ItemsWorld(std::move(store)) {
    world.random().Seed(7);
    GameObject& yard = world.CreateObject("yard");
    auto* surface = yard.AddComponent<NavMeshSurface>();
    surface->size = Vec3(20.0f, 8.0f, 20.0f);
    surface->layerMask = LayerMask{1u};  // the floor only: characters never shape the mesh
    if (withManager) manager = world.CreateObject("ai").AddComponent<AIGlobaleManager>();
    std::string error;
    controller = AnimatorController::Parse(CHARACTER_CONTROLLER, "test controller", error);
    GameObject& t = world.CreateObject("soapPickup", nullptr, &world.templateStore());
    t.SetLayer(2);
    t.AddComponent<SphereCollider>()->isTrigger = true;
    soapPickup = t.AddComponent<ItemPref>();
    soapPickup->item = templates[0];
    soapPickup->activeDuration = 0.1f;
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

  // A walker body (agent, trigger capsule, animator and event relay) with the behaviour `T` on it;
  // `setup` sets its fields before it wakes.
  template <class T = AIEntitie, class Setup>
  T& Walker(Vec3 at, Setup setup, const char* name = "walker", int layer = PRISONER_LAYER) {
    world.BeginConstruction();
    GameObject& g = world.CreateObject(name);
    g.SetLayer(layer);
    g.transform().SetPosition(at);
    g.AddComponent<NavMeshAgent>();
    auto* capsule = g.AddComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    capsule->center = Vec3(0.0f, 0.9f, 0.0f);
    g.AddComponent<Animator>()->SetController(controller.get());
    g.AddComponent<AnimationEventRelay>();
    T* w = g.AddComponent<T>();
    setup(*w);
    world.EndConstruction();
    return *w;
  }
  template <class T = AIEntitie>
  T& Walker(Vec3 at, int walkLayer = 0, const char* name = "walker") {
    return Walker<T>(at, [walkLayer](T& w) { w.walkingLayer = walkLayer; }, name);
  }

  // The player standing at `at`, with an animator, his event relay and a focus search on prisoners.
  Player& FightingPlayer(Vec3 at, int inventoryId = 0, bool save = false) {
    Player& p = MakePlayer(inventoryId, save);
    p.gameObject().SetActive(false);  // woken again below, with the relay to listen to
    p.transform().SetPosition(at);
    p.gameObject().AddComponent<Animator>()->SetController(controller.get());
    p.animator = p.GetComponent<Animator>();
    p.animationEventRelay = p.gameObject().AddComponent<AnimationEventRelay>();
    p.mask = LayerMask{1u << PRISONER_LAYER};
    p.gameObject().SetActive(true);
    return p;
  }

  void Step(int frames = 1) { Frames(frames); }

  // Objects alive outside the template store: each soap that bursts out adds one.
  int Alive() const { return static_cast<int>(world.objectCount()); }
};

inline float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace cb::test
