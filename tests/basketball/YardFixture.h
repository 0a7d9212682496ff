// Small yards for the basketball tests: a floor, a hoop with its manager, a ball template, a rack of
// ball places with its zone, and throwers, on top of the items fixture's player and transfers.
#pragma once

#include <string>
#include <vector>

#include "basketball/Basket.h"
#include "basketball/BasketCollector.h"
#include "basketball/BasketCollectorEnemey.h"
#include "basketball/BasketEnemey.h"
#include "basketball/BasketGoal.h"
#include "basketball/BasketManager.h"
#include "basketball/BasketThrower.h"
#include "characters/AIGlobaleManager.h"
#include "characters/AIWalkebelPoint.h"
#include "game/TriggerArea.h"
#include "items/ItemPref.h"
#include "items/ItemsFixture.h"
#include "items/StackerHandler.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/UIText.h"

namespace cb::test {

inline constexpr int BALL = 2;  // the fixture's basketball kind

// Writes down goals.
class GoalCounter : public Entitie {
  CB_COMPONENT(GoalCounter, Entitie)
 public:
  int goals = 0;
  void OnGoal() override { ++goals; }
};
inline const TypeInfo& GoalCounter::StaticType() {
  static const TypeInfo& info = TypeRegistry::Define<GoalCounter>("GoalCounter");
  return info;
}
inline void GoalCounter::Reflect(TypeBuilder<GoalCounter>&) {}

struct YardWorld : ItemsWorld {
  Basket* ballTemplate = nullptr;
  ItemPref* soapTemplate = nullptr;
  BasketGoal* hoop = nullptr;
  BasketManager* manager = nullptr;

  explicit YardWorld(const Vec3& hoopAt = Vec3(0.0f, 3.0f, 6.0f), std::unique_ptr<Store> store = nullptr)
      : ItemsWorld(std::move(store)) {
    GameObject& floor = world.CreateObject("floor");
    BoxCollider* ground = floor.AddComponent<BoxCollider>();
    ground->size = Vec3(60.0f, 1.0f, 60.0f);
    ground->center = Vec3(0.0f, -0.5f, 0.0f);
    ballTemplate = &MakeBallTemplate();
    soapTemplate = &MakePickupTemplate(0, "soap pick-up");
    hoop = world.CreateObject("hoop").AddComponent<BasketGoal>();
    hoop->transform().SetPosition(hoopAt);
    manager = world.CreateObject("manager").AddComponent<BasketManager>();
    manager->basketGoal = hoop;
  }

  ItemPref& MakePickupTemplate(int kind, const char* name) {
    GameObject& t = world.CreateObject(name, nullptr, &world.templateStore());
    t.SetLayer(2);
    SphereCollider* c = t.AddComponent<SphereCollider>();
    c->radius = 0.12f;
    c->isTrigger = true;
    ItemPref* p = t.AddComponent<ItemPref>();
    p->item = templates[static_cast<std::size_t>(kind)];
    p->activeDuration = 0.5f;
    p->transDuration = 0.3f;
    return *p;
  }

  // A ball: a small dynamic sphere that rests kinematic until thrown, and a pick-up of kind BALL.
  Basket& MakeBallTemplate() {
    GameObject& t = world.CreateObject("ball", nullptr, &world.templateStore());
    t.SetLayer(2);
    Rigidbody* body = t.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetConstraints(Rigidbody::FREEZE_ROTATION);
    SphereCollider* c = t.AddComponent<SphereCollider>();
    c->radius = 0.12f;
    c->friction = 1.0f;
    ItemPref* p = t.AddComponent<ItemPref>();
    p->item = templates[BALL];
    p->activeDuration = 0.5f;
    p->transDuration = 0.3f;
    return *t.AddComponent<Basket>();
  }

  // A ball lying (or flying) in the yard, made from the template.
  Basket& MakeBall(const Vec3& at) {
    Basket& b = world.Instantiate(*ballTemplate, at, math::Identity());
    return b;
  }

  // A rack of `places` display balls in a row, its zone and label as children.
  BasketCollector& MakeRack(int places, const Vec3& at = Vec3(-4.0f, 0.0f, 0.0f), float rate = 0.2f) {
    world.BeginConstruction();
    GameObject& g = world.CreateObject("rack");
    g.transform().SetPosition(at);
    TriggerArea* zone = world.CreateObject("zone", &g.transform()).AddComponent<TriggerArea>();
    UIText* label = world.CreateObject("label", &g.transform()).AddComponent<UIText>();
    GameObject& point = world.CreateObject("point", &g.transform());
    BasketCollector* rack = g.AddComponent<BasketCollector>();
    rack->basketItem = templates[BALL];
    rack->triggerArea = zone;
    rack->CollectingRate = rate;
    rack->collectingCount_Text = label;
    rack->fromTrans = &point.transform();
    for (int i = 0; i < places; ++i) {
      GameObject& place = world.CreateObject("place" + std::to_string(i), &g.transform());
      place.transform().SetLocalPosition(Vec3(0.3f * i, 1.0f, 0.0f));
      rack->basketCollections.emplace_back(place.AddComponent<Basket>());
    }
    world.EndConstruction();
    return *rack;
  }

  // A thrower standing at `at` facing the hoop, his hand a child, his stack and label for the throwers
  // that keep one; no animation, so he releases as soon as his wait is over.
  template <class T>
  T& MakeThrower(BasketCollector& rack, const Vec3& at, const char* name) {
    world.BeginConstruction();
    GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(at);
    GameObject& hand = world.CreateObject("hand", &g.transform());
    hand.transform().SetLocalPosition(Vec3(0.0f, 1.6f, 0.3f));
    GameObject& aim = world.CreateObject("aim");
    T* t = g.template AddComponent<T>();
    t->m_basketManager = manager;
    t->basketCollector = &rack;
    t->m_Basket = ballTemplate;
    t->handPivot = &hand.transform();
    t->target = &aim.transform();
    t->SoapCapacity_Text = world.CreateObject("label", &g.transform()).template AddComponent<UIText>();
    t->LaunchAngle = 55.0f;
    t->m_IdleDuration = Vec2(1.0f, 2.0f);
    t->RangeFault = 0.0f;
    if constexpr (std::is_same_v<T, BasketThrower>) {
      t->itemPref_Basket = soapTemplate;
      GameObject& stack = world.CreateObject("stack", &g.transform());
      stack.transform().SetLocalPosition(Vec3(1.5f, 0.0f, 0.0f));
      t->stackerHandler = stack.AddComponent<StackerHandler>();
    }
    world.EndConstruction();
    return *t;
  }

  // The ball carrier at home at `at`, with his stack and the navigation floor and walk point he needs.
  BasketCollectorEnemey& MakeCarrier(BasketCollector& rack, const Vec3& at) {
    world.BeginConstruction();
    GameObject& nav = world.CreateObject("yard floor");
    nav.AddComponent<NavMeshSurface>()->size = Vec3(40.0f, 8.0f, 40.0f);
    world.CreateObject("ai").AddComponent<AIGlobaleManager>();
    GameObject& point = world.CreateObject("walk point");
    point.transform().SetPosition(at);
    point.AddComponent<AIWalkebelPoint>()->walkLayer = 5;
    GameObject& g = world.CreateObject("carrier");
    g.transform().SetPosition(at);
    g.AddComponent<NavMeshAgent>();
    GameObject& hand = world.CreateObject("hand", &g.transform());
    hand.transform().SetLocalPosition(Vec3(0.0f, 1.2f, 0.3f));
    GameObject& back = world.CreateObject("back", &g.transform());
    Inventory* inv = back.AddComponent<Inventory>();
    inv->Pivot = &world.CreateObject("pivot", &back.transform()).transform();
    BasketCollectorEnemey* c = g.AddComponent<BasketCollectorEnemey>();
    c->walkingLayer = 5;
    c->fromTrans = &hand.transform();
    c->m_inventory = inv;
    c->currency = templates[BALL];
    c->basketCollectorP = &rack;
    c->EnemeyHanderMask = LayerMask{1u << 2};
    if (!rack.aiRefillPoint) {
      GameObject& refill = world.CreateObject("refill", &rack.transform());
      refill.transform().SetLocalPosition(Vec3(0.0f, 0.0f, -1.0f));
      rack.aiRefillPoint = &refill.transform();
    }
    world.EndConstruction();
    return *c;
  }

  // A ball the rival threw, lying at `at` and ready to be collected.
  ItemPref& ThrownBall(const Vec3& at) {
    Basket& b = MakeBall(at);
    b.rigid->SetIsKinematic(false);
    b.itemPref->activeDuration = 0.0f;
    ThrownBalls::Add(*b.itemPref);
    return *b.itemPref;
  }

  template <class T>
  int CountAlive() const {
    int n = 0;
    for (T* c : world.FindObjectsOfType<T>()) n += c->isDestroyed() ? 0 : 1;
    return n;
  }
  // Basketball pick-ups in play: lying, flying, held or on their way to a collector.
  int LooseBalls() const {
    int n = 0;
    for (ItemPref* p : world.FindObjectsOfType<ItemPref>())
      if (!p->isDestroyed() && p->item && p->item->ID == BALL) ++n;
    return n;
  }
};

}  // namespace cb::test
