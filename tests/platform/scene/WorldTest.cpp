// The world's lifecycle, frame order, handles and template copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/core/Statics.h"
#include "platform/scene/SingleInstance.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "support/Probe.h"

namespace cb {
namespace {

using test::JournalScope;
using test::Probe;

// A component whose Start and Update run what the test gives it.
class Actor : public Component {
 public:
  std::function<void(Actor&)> onAwake, onStart, onUpdate, onDestroy;
  int starts = 0, updates = 0;
  void Awake() override {
    if (onAwake) onAwake(*this);
  }
  void OnDestroy() override {
    if (onDestroy) onDestroy(*this);
  }
  void Start() override {
    ++starts;
    if (onStart) onStart(*this);
  }
  void Update() override {
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
};

// A game static of the kind `Instance` pointers and static lists are.
int g_instanceCount = 0;
CB_ON_WORLD_RESET([] { g_instanceCount = 0; });

std::vector<std::string> Only(const std::vector<std::string>& lines, std::initializer_list<const char*> keep) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    for (const char* k : keep)
      if (l.size() >= std::strlen(k) && l.compare(l.size() - std::strlen(k), std::string::npos, k) == 0)
        out.push_back(l);
  return out;
}

TEST(World, LifecycleOrderAcrossTwoFramesAndDestruction) {
  JournalScope j;
  World world;
  GameObject& g = world.CreateObject("thing");
  auto* p = g.AddComponent<Probe>();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"probe.Awake", "probe.OnEnable"}));
  j.lines.clear();

  // At 60 frames per second the first frame holds no physics step (1/60 < 0.02), the second one.
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"probe.Start", "probe.Update", "probe.LateUpdate"}));
  j.lines.clear();
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"probe.FixedUpdate", "probe.Update", "probe.LateUpdate"}));
  j.lines.clear();

  world.Destroy(g);
  EXPECT_TRUE(j.lines.empty());
  world.Step(1.0f / 60.0f);
  EXPECT_EQ(Only(j.lines, {"OnDisable", "OnDestroy"}),
            (std::vector<std::string>{"probe.OnDisable", "probe.OnDestroy"}));
  (void)p;
}

// Each pass visits only components whose type overrides its callback, still in creation order, and an
// override a type inherits from a base of its own counts.
std::vector<std::string>* g_calls = nullptr;
class LateOnly : public Component {
 public:
  void LateUpdate() override { g_calls->push_back(gameObject().name() + ".Late"); }
};
class Stepper : public Component {
 public:
  void FixedUpdate() override { g_calls->push_back(gameObject().name() + ".Fixed"); }
  void Update() override { g_calls->push_back(gameObject().name() + ".Update"); }
};
class SteppedLater : public Stepper {};  // overrides nothing itself

TEST(World, EachPassVisitsTheComponentsThatOverrideItInCreationOrder) {
  std::vector<std::string> calls;
  g_calls = &calls;
  World world;
  world.CreateObject("a").AddComponent<LateOnly>();
  world.CreateObject("b").AddComponent<SteppedLater>();
  world.CreateObject("idle").AddComponent<Component>();
  GameObject& c = world.CreateObject("c");
  c.AddComponent<Stepper>();
  c.AddComponent<LateOnly>();
  world.Step(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"b.Fixed", "c.Fixed", "b.Update", "c.Update", "a.Late", "c.Late"}));

  // Destroyed ones drop out of every pass; one made afterwards joins at the end of each it takes part in.
  calls.clear();
  world.Destroy(*world.FindObject("b"));
  world.Step(0.0f);
  GameObject& d = world.CreateObject("d");
  d.AddComponent<Stepper>();
  d.AddComponent<LateOnly>();
  world.Step(0.02f);  // d starts here and runs from the next frame
  calls.clear();
  world.Step(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"c.Fixed", "d.Fixed", "c.Update", "d.Update", "a.Late", "c.Late", "d.Late"}));
  g_calls = nullptr;
}

TEST(World, FixedStepsPerFrameFollowTheFrameTimeAndTimeScale) {
  struct Case {
    const char* what;
    float dt;
    int frames;
    int expectedFixed;
    float timeScale = 1.0f;
  };
  const Case cases[] = {
      {"60 fps: five steps every six frames", 1.0f / 60.0f, 60, 50},
      {"30 fps: three steps every two frames", 1.0f / 30.0f, 30, 50},
      {"exact step length: one a frame", 0.02f, 10, 10},
      {"7 fps: about seven steps a frame", 1.0f / 7.0f, 7, 50},
      {"slow motion: half the steps", 1.0f / 60.0f, 60, 25, 0.5f},
      {"time stopped: no steps", 1.0f / 60.0f, 60, 0, 0.0f},
      {"a stalled frame counts as a third of a second", 2.0f, 1, 16},
  };
  for (const Case& c : cases) {
    World world;
    world.time().timeScale = c.timeScale;
    auto* p = world.CreateObject("t").AddComponent<Probe>();
    for (int i = 0; i < c.frames; ++i) world.Step(c.dt);
    EXPECT_EQ(p->fixedUpdates, c.expectedFixed) << c.what;
    EXPECT_EQ(p->updates, c.frames) << c.what;
    EXPECT_EQ(world.time().frameCount, c.frames) << c.what;
    const double real = std::min(c.dt, Time::MAX_DELTA) * c.frames;
    EXPECT_NEAR(world.time().unscaledTime, real, 1e-4) << c.what;
    EXPECT_NEAR(world.time().time, real * c.timeScale, 1e-4) << c.what;
  }
}

TEST(World, HandleReadsEmptyAtOnceForImmediateAndAtFrameEndOtherwise) {
  World world;
  GameObject& a = world.CreateObject("a");
  GameObject& b = world.CreateObject("b");
  Ref<GameObject> ra(&a), rb(&b);
  Ref<Probe> probe(b.AddComponent<Probe>());

  world.DestroyImmediate(a);
  EXPECT_FALSE(ra);

  world.Destroy(b);
  EXPECT_TRUE(rb);
  EXPECT_TRUE(probe);
  world.Step(0.016f);
  EXPECT_FALSE(rb);
  EXPECT_FALSE(probe);
}

TEST(World, FindObjectGivesTheEarliestMadeOfANameEvenAfterOthersAreDestroyed) {
  World world;
  GameObject& door = world.CreateObject("door");
  GameObject& first = world.CreateObject("guard");
  world.CreateObject("lamp");
  world.CreateObject("guard");
  world.DestroyImmediate(door);
  EXPECT_EQ(world.FindObject("guard"), &first);
  EXPECT_EQ(world.objectCount(), 3u);
}

TEST(World, InactiveObjectsWakeOnFirstActivationAndChildrenFollowParents) {
  JournalScope j;
  World world;
  GameObject& parent = world.CreateObject("parent");
  GameObject& child = world.CreateObject("child", &parent.transform());
  parent.SetActive(false);
  child.AddComponent<Probe>();
  EXPECT_TRUE(j.lines.empty());
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  parent.SetActive(true);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"probe.Awake", "probe.OnEnable"}));
  parent.SetActive(false);
  EXPECT_EQ(j.lines.back(), "probe.OnDisable");
}

// A template with a hand under it, and an object outside it: references into the hand are pointed into
// each copy, references to the outside object are kept.
struct HandTemplate {
  World world;
  GameObject& tmpl = world.CreateObject("tmpl", nullptr, &world.templateStore());
  GameObject& hand = world.CreateObject("hand", &tmpl.transform());
  GameObject& outside = world.CreateObject("outside");
};

TEST(World, TemplateCopyPointsInternalReferencesIntoTheCopy) {
  HandTemplate t;
  auto& [world, tmpl, hand, outside] = t;
  auto* root = tmpl.AddComponent<Probe>();
  auto* handProbe = hand.AddComponent<Probe>();
  root->other = &hand;
  root->otherProbe = handProbe;
  root->label = "root";
  handProbe->other = &outside;
  root->onPoke.Add(Action{handProbe->handle(), Probe::StaticType().FindMethod("Poke"), {}});
  EXPECT_FALSE(tmpl.activeInHierarchy());

  GameObject& copy = world.Instantiate(tmpl, Vec3(1, 2, 3), math::Identity());
  auto* c = copy.GetComponent<Probe>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->label, "root");
  EXPECT_EQ(c->other.Get(), &copy.transform().GetChild(0)->gameObject());
  EXPECT_EQ(c->otherProbe.Get(), copy.transform().GetChild(0)->gameObject().GetComponent<Probe>());
  EXPECT_EQ(c->otherProbe->other.Get(), &outside);  // outside the template: kept
  EXPECT_EQ(copy.transform().position(), Vec3(1, 2, 3));
  EXPECT_TRUE(copy.activeInHierarchy());
  c->onPoke.Invoke();
  EXPECT_EQ(c->otherProbe->counter, 1);
  EXPECT_EQ(handProbe->counter, 0);
}

// A registered type with fields of its own below a registered base with fields: copies go by each
// field's place in the component, so a place worked out wrong for a base's field, or a reference kept
// in a list or a struct, shows here.
struct Aim {
  Ref<GameObject> at;
  int weight = 0;
  static void ReflectStruct(StructBuilder<Aim>& s) { s.Field("at", &Aim::at).Field("weight", &Aim::weight); }
};
class CopiedBase : public Component {
  CB_COMPONENT(CopiedBase, Component)
 public:
  int level = 0;
  Ref<Transform> anchor;
};
class CopiedParts : public CopiedBase {
  CB_COMPONENT(CopiedParts, CopiedBase)
 public:
  std::string title;
  std::vector<Ref<GameObject>> seen;
  Aim aim;
  std::vector<Aim> aims;
  float scale = 1.0f;
  Ref<Probe> probe;
};
CB_DEFINE_COMPONENT(CopiedBase)
CB_DEFINE_COMPONENT(CopiedParts)
void CopiedBase::Reflect(TypeBuilder<CopiedBase>& t) { t.Field("level", &CopiedBase::level).Field("anchor", &CopiedBase::anchor); }
void CopiedParts::Reflect(TypeBuilder<CopiedParts>& t) {
  t.Field("title", &CopiedParts::title)
      .Field("seen", &CopiedParts::seen)
      .Field("aim", &CopiedParts::aim)
      .Field("aims", &CopiedParts::aims)
      .Field("scale", &CopiedParts::scale)
      .Field("probe", &CopiedParts::probe);
}

TEST(World, TemplateCopyCopiesBaseAndOwnFieldsAndPointsNestedReferencesIntoTheCopy) {
  HandTemplate t;
  auto& [world, tmpl, hand, outside] = t;
  auto* parts = tmpl.AddComponent<CopiedParts>();
  auto* handProbe = hand.AddComponent<Probe>();
  parts->level = 7;
  parts->anchor = &hand.transform();
  parts->title = "a title longer than a short text's room";
  parts->seen = {Ref<GameObject>(&hand), Ref<GameObject>(&outside), Ref<GameObject>(&tmpl)};
  parts->aim = Aim{Ref<GameObject>(&hand), 3};
  parts->aims = {Aim{Ref<GameObject>(&outside), 1}, Aim{Ref<GameObject>(&tmpl), 2}};
  parts->scale = 2.5f;
  parts->probe = handProbe;

  for (int round = 0; round < 2; ++round) {  // the second copy is made from the first, parked
    GameObject& copy = world.Instantiate(tmpl);
    GameObject& copyHand = copy.transform().GetChild(0)->gameObject();
    const auto* c = copy.GetComponent<CopiedParts>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->level, 7);
    EXPECT_EQ(c->anchor.Get(), &copyHand.transform());
    EXPECT_EQ(c->title, parts->title);
    ASSERT_EQ(c->seen.size(), 3u);
    EXPECT_EQ(c->seen[0].Get(), &copyHand);
    EXPECT_EQ(c->seen[1].Get(), &outside);  // outside the template: kept
    EXPECT_EQ(c->seen[2].Get(), &copy);
    EXPECT_EQ(c->aim.at.Get(), &copyHand);
    EXPECT_EQ(c->aim.weight, 3);
    ASSERT_EQ(c->aims.size(), 2u);
    EXPECT_EQ(c->aims[0].at.Get(), &outside);
    EXPECT_EQ(c->aims[1].at.Get(), &copy);
    EXPECT_EQ(c->aims[1].weight, 2);
    EXPECT_EQ(c->scale, 2.5f);
    EXPECT_EQ(c->probe.Get(), copyHand.GetComponent<Probe>());
    // The template is left as it was.
    EXPECT_EQ(parts->seen[0].Get(), &hand);
    EXPECT_EQ(parts->aims[1].at.Get(), &tmpl);
    world.DestroyImmediate(copy);
  }
}

TEST(World, TemplateCopiesUnderAParentTakeTheWorldPoseOrKeepTheirLocalPose) {
  World world;
  GameObject& tmpl = world.CreateObject("coin", nullptr, &world.templateStore());
  tmpl.transform().SetLocalPosition({0, 1, 0});
  GameObject& holder = world.CreateObject("holder");
  holder.transform().SetPosition({5, 0, 0});
  holder.transform().SetRotation(math::Euler(0, 90, 0));

  GameObject& placed = world.Instantiate(tmpl, Vec3(1, 2, 3), math::Euler(0, 45, 0), &holder.transform());
  EXPECT_EQ(placed.transform().parent(), &holder.transform());
  EXPECT_NEAR(glm::distance(placed.transform().position(), Vec3(1, 2, 3)), 0.0f, 1e-4f);
  EXPECT_LT(math::Angle(placed.transform().rotation(), math::Euler(0, 45, 0)), 1e-3f);
  EXPECT_FALSE(placed.isTemplate());

  GameObject& local = world.Instantiate(tmpl, &holder.transform());
  EXPECT_NEAR(glm::distance(local.transform().localPosition(), Vec3(0, 1, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(local.transform().position(), Vec3(5, 1, 0)), 0.0f, 1e-4f);
  EXPECT_EQ(holder.transform().childCount(), 2);
}

TEST(World, ExactTypeAndMethodsByName) {
  World world;
  GameObject& g = world.CreateObject("g");
  auto* p = g.AddComponent<Probe>();
  EXPECT_EQ(&p->Type(), &Probe::StaticType());
  EXPECT_TRUE(p->Type().IsA(Component::StaticType()));
  Arg a;
  a.i = 5;
  EXPECT_EQ(SendMessage(g, "Add", a), 1);
  EXPECT_EQ(p->counter, 5);
  EXPECT_EQ(SendMessage(g, "Missing"), 0);
}

// A component earlier in the Update pass changes a later one: the later one runs in the same pass
// exactly when it is still running, started, not going and not idle by the time the pass gets to it.
TEST(World, APassCallsWhatAnEarlierComponentLeftRunningInTheSameFrame) {
  struct Case {
    const char* what;
    std::function<void(World&, Actor&)> change;
    bool runsThisFrame, runsNextFrame;
  };
  const Case cases[] = {
      {"disabled", [](World&, Actor& a) { a.SetEnabled(false); }, false, false},
      {"its parent deactivated", [](World&, Actor& a) { a.transform().parent()->gameObject().SetActive(false); }, false,
       false},
      {"made idle", [](World&, Actor& a) { a.SetIdle(true); }, false, false},
      {"made idle and busy again", [](World&, Actor& a) { a.SetIdle(true), a.SetIdle(false); }, true, true},
      {"disabled and enabled again", [](World&, Actor& a) { a.SetEnabled(false), a.SetEnabled(true); }, true, true},
      {"its object destroyed", [](World& w, Actor& a) { w.Destroy(a.gameObject()); }, false, false},
      {"destroyed itself", [](World& w, Actor& a) { w.Destroy(a); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    auto* first = world.CreateObject("first").AddComponent<Actor>();
    GameObject& parent = world.CreateObject("parent");
    auto* later = world.CreateObject("later", &parent.transform()).AddComponent<Actor>();
    world.Step(0.016f);
    ASSERT_EQ(later->updates, 1);
    first->onUpdate = [&](Actor&) { c.change(world, *later); };
    Ref<Actor> alive(later);
    world.Step(0.016f);
    if (!alive) {
      EXPECT_FALSE(c.runsThisFrame);
      continue;
    }
    EXPECT_EQ(later->updates, c.runsThisFrame ? 2 : 1);
    first->onUpdate = nullptr;
    world.Step(0.016f);
    EXPECT_EQ(later->updates, (c.runsThisFrame ? 2 : 1) + (c.runsNextFrame ? 1 : 0));
  }
}

TEST(World, AnIdleComponentStaysEnabledAndRunsAgainWhenBusy) {
  JournalScope j;
  World world;
  auto* p = world.CreateObject("thing").AddComponent<Probe>();
  world.Step(0.02f);
  p->SetIdle(true);
  j.lines.clear();
  world.Step(0.02f);
  world.Step(0.02f);
  EXPECT_TRUE(p->isActiveAndEnabled());
  EXPECT_EQ(j.lines, std::vector<std::string>{}) << "no OnDisable, no pass";
  p->SetIdle(false);
  world.Step(0.02f);
  EXPECT_EQ(j.lines, (std::vector<std::string>{"probe.FixedUpdate", "probe.Update", "probe.LateUpdate"}));
}

TEST(World, ComponentsMadeDuringAFrameStartNextFrame) {
  World world;
  auto* first = world.CreateObject("a").AddComponent<Probe>();
  world.Step(0.016f);
  auto* late = world.CreateObject("b").AddComponent<Probe>();
  EXPECT_EQ(late->updates, 0);
  world.Step(0.016f);
  EXPECT_EQ(first->updates, 2);
  EXPECT_EQ(late->updates, 1);
}

TEST(World, DestroyDuringAnotherObjectsUpdate) {
  struct Case {
    const char* what;
    bool immediate;
    bool victimFirst;  // the victim's Update comes before the destroyer's in creation order
  };
  const Case cases[] = {
      {"destroy a later object", false, false},
      {"destroy an earlier object", false, true},
      {"destroy a later object at once", true, false},
      {"destroy an earlier object at once", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    GameObject* first = &world.CreateObject("first");
    GameObject* second = &world.CreateObject("second");
    GameObject& victim = c.victimFirst ? *first : *second;
    GameObject& killer = c.victimFirst ? *second : *first;
    auto* v = victim.AddComponent<Actor>();
    auto* k = killer.AddComponent<Actor>();
    // The victim's child goes with it: neither runs again once the destroy is asked for.
    auto* under = world.CreateObject("under the victim", &victim.transform()).AddComponent<Actor>();
    int victimUpdates = 0;
    v->onUpdate = [&](Actor&) { ++victimUpdates; };
    under->onUpdate = [&](Actor&) { ++victimUpdates; };
    Ref<Actor> rv(v);
    world.Step(0.016f);
    k->onUpdate = [&](Actor&) {
      if (c.immediate)
        world.DestroyImmediate(victim);
      else
        world.Destroy(victim);
      world.CreateObject("made in Update").AddComponent<Actor>();
    };
    world.Step(0.016f);
    EXPECT_FALSE(rv) << "gone at the end of the frame at the latest";
    EXPECT_EQ(k->updates, 2);
    // The victim's component, made before the killer's, runs before the destroy in the second frame;
    // the child's, made after it, runs no more.
    EXPECT_EQ(victimUpdates, 3);
    EXPECT_EQ(world.objectCount(), 2u);
  }
}

TEST(World, DestroyedOnceMoreAtOnceBeforeTheFrameEnds) {
  World world;
  GameObject& g = world.CreateObject("g");
  auto* p = g.AddComponent<Probe>();
  GameObject& h = world.CreateObject("h");
  world.Destroy(*p);          // the component, at the end of the frame...
  world.Destroy(g);           // ...and its object...
  world.DestroyImmediate(g);  // ...which then goes at once
  world.Destroy(h);
  world.DestroyImmediate(h);
  world.Step(0.016f);  // the pending entries now name nothing: the frame end must skip them
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(World, ObjectsMadeInStartStartBeforeTheirFirstUpdate) {
  World world;
  Actor* made = nullptr;
  auto* spawner = world.CreateObject("spawner").AddComponent<Actor>();
  spawner->onStart = [&](Actor&) {
    made = world.CreateObject("made in Start").AddComponent<Actor>();
    made->onUpdate = [](Actor& self) { EXPECT_EQ(self.starts, 1) << "Update before Start"; };
  };
  world.Step(0.016f);
  ASSERT_NE(made, nullptr);
  world.Step(0.016f);
  world.Step(0.016f);
  EXPECT_EQ(made->starts, 1);
  EXPECT_EQ(made->updates, 2);
}

TEST(World, ABatchStartDestroyingALaterMemberOfTheSameBatch) {
  World world;
  auto* first = world.CreateObject("first").AddComponent<Actor>();
  auto* second = world.CreateObject("second").AddComponent<Actor>();
  first->onStart = [&](Actor&) { world.DestroyImmediate(second->gameObject()); };
  world.Step(0.016f);  // the second's queued Start must be skipped, not run on a freed component
  EXPECT_EQ(first->starts, 1);
  EXPECT_EQ(world.objectCount(), 1u);
}

TEST(World, DestroyingAParentMarksItsWholeSubtreeAtOnce) {
  World world;
  GameObject& parent = world.CreateObject("parent");
  GameObject& child = world.CreateObject("child", &parent.transform());
  GameObject& grandchild = world.CreateObject("grandchild", &child.transform());
  Ref<GameObject> last(&grandchild);
  world.Destroy(parent);
  // Code later in the same frame already sees the children as going.
  EXPECT_TRUE(child.isDestroyed());
  EXPECT_TRUE(grandchild.isDestroyed());
  world.Step(0.016f);
  EXPECT_FALSE(last);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(World, ADestroyAskedForInOnDestroyHappensInTheSameFrame) {
  World world;
  GameObject& door = world.CreateObject("door");
  GameObject& frame = world.CreateObject("frame");
  GameObject& hinge = world.CreateObject("hinge");
  Ref<GameObject> frameRef(&frame), hingeRef(&hinge);
  // A chain: the door takes its frame with it, the frame its hinge.
  door.AddComponent<Actor>()->onDestroy = [&](Actor&) { world.Destroy(frame); };
  frame.AddComponent<Actor>()->onDestroy = [&](Actor&) { world.Destroy(hinge); };
  world.Step(0.016f);
  world.Destroy(door);
  world.Step(0.016f);
  EXPECT_FALSE(frameRef);
  EXPECT_FALSE(hingeRef);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(World, AComponentDestroyedEarlierInItsConstructionBatchGetsNoStart) {
  struct Case {
    const char* what;
    bool immediate;  // DestroyImmediate, else Destroy (at the end of the frame)
    bool fromAwake;  // asked for by an earlier member's Awake, else by the code building the batch
  };
  const Case cases[] = {
      {"destroyed while the batch is built", false, false},
      {"destroyed at once while the batch is built", true, false},
      {"destroyed by an earlier member's Awake", false, true},
      {"destroyed at once by an earlier member's Awake", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    world.BeginConstruction();
    auto* first = world.CreateObject("first").AddComponent<Actor>();
    auto* victim = world.CreateObject("victim").AddComponent<Actor>();
    auto* keeper = victim->gameObject().AddComponent<Actor>();  // its neighbour stays
    bool victimStarted = false;
    victim->onStart = [&](Actor&) { victimStarted = true; };
    auto destroy = [&world, victim, immediate = c.immediate] {
      if (immediate) world.DestroyImmediate(*victim);
      else world.Destroy(*victim);
    };
    if (c.fromAwake) first->onAwake = [&](Actor&) { destroy(); };
    else destroy();
    world.EndConstruction();
    world.Step(0.016f);
    world.Step(0.016f);
    EXPECT_FALSE(victimStarted);
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(keeper->starts, 1);
  }
}

// Two systems: the later one makes the earlier one while the world walks its systems.
struct EarlySystem : System {
  using System::System;
  int Order() const override { return 100; }
  void AfterUpdate(float) override { ++afterUpdates; }
  int afterUpdates = 0;
};
struct LateSystem : System {
  using System::System;
  int Order() const override { return 500; }
  void AfterUpdate(float) override {
    ++afterUpdates;
    world().GetSystem<EarlySystem>();
  }
  int afterUpdates = 0;
};

TEST(World, ASystemMadeDuringAFrameJoinsAfterThePass) {
  World world;
  auto& late = world.GetSystem<LateSystem>();
  world.Step(0.016f);
  EXPECT_EQ(late.afterUpdates, 1) << "the walk ran a system twice";
  auto* early = world.FindSystem<EarlySystem>();
  ASSERT_NE(early, nullptr);  // reachable at once
  EXPECT_EQ(early->afterUpdates, 0);
  world.Step(0.016f);
  EXPECT_EQ(late.afterUpdates, 2);
  EXPECT_EQ(early->afterUpdates, 1);
}

TEST(World, MakingAWorldResetsTheGamesStatics) {
  {
    World world;
    g_instanceCount = 3;
  }
  EXPECT_EQ(g_instanceCount, 0) << "the end of a world resets too";
  g_instanceCount = 5;
  World world;
  EXPECT_EQ(g_instanceCount, 0);
}

// A manager of the kind the game has one of.
class Warden : public Component, public SingleInstance<Warden> {
 public:
  void Awake() override { ClaimInstance(); }
  void OnDestroy() override { ReleaseInstance(); }
};

TEST(World, TheSingleInstanceIsTheLastToWakeAndGoesWithItOrWithItsWorld) {
  World world;
  Warden* first = world.CreateObject("first").AddComponent<Warden>();
  Warden* second = world.CreateObject("second").AddComponent<Warden>();
  EXPECT_EQ(Warden::Instance, second);
  world.DestroyImmediate(first->gameObject());
  EXPECT_EQ(Warden::Instance, second) << "an older copy going leaves the newer one";
  world.DestroyImmediate(second->gameObject());
  EXPECT_EQ(Warden::Instance, nullptr);
  world.CreateObject("third").AddComponent<Warden>();
  World next;
  EXPECT_EQ(Warden::Instance, nullptr) << "a new world starts without one";
}

}  // namespace
}  // namespace cb
