// Parked template copies: a destroyed copy made into the next one reads as a new object in every way.
#include <gtest/gtest.h>

#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "support/Probe.h"

namespace cb {
namespace {

using test::JournalScope;
using test::Probe;

constexpr float DT = 1.0f / 60.0f;

// State a component keeps for itself, outside its fields: a remade copy must not carry it over. Its
// fields hold storage (a list, a long text) that a remade copy keeps while taking the template's values.
class Lived : public Component {
  CB_COMPONENT(Lived, Component)
 public:
  std::vector<int> marks;
  std::string note;
  int frames = 0;      // not a field
  Ref<Probe> seen;     // not a field
  void Update() override { ++frames; }
};
CB_DEFINE_COMPONENT(Lived)
void Lived::Reflect(TypeBuilder<Lived>& t) { t.Field("marks", &Lived::marks).Field("note", &Lived::note); }

// Makes `count` copies of `what` in its next Update, as a room producing does.
class Maker : public Component {
  CB_COMPONENT(Maker, Component)
 public:
  Ref<GameObject> what;
  int count = 0;
  std::vector<GameObject*> made;
  std::size_t parkedAfter = 0;  // parked or ready once they were made
  int turnover = 0;  // each frame: the last frame's copies destroyed, as many made
  void Update() override {
    if (turnover > 0) {
      for (GameObject* g : made) world().Destroy(*g);
      made.clear();
      count = turnover;
    }
    if (count == 0) return;
    for (; count > 0; --count) made.push_back(&world().Instantiate(*what, Vec3(1, 2, 3), math::Identity()));
    parkedAfter = world().parkedCopies();
  }
};
CB_DEFINE_COMPONENT(Maker)
void Maker::Reflect(TypeBuilder<Maker>&) {}

// "item": a Probe pointing at its child and the child's Probe, a Lived; child "hand" (inactive,
// tagged, on layer 3, posed) with a Probe pointing outside the template.
struct Pooled {
  World world;
  GameObject* tmpl = nullptr;
  GameObject* outside = nullptr;

  Pooled() {
    tmpl = &world.CreateObject("item", nullptr, &world.templateStore());
    GameObject& hand = world.CreateObject("hand", &tmpl->transform());
    outside = &world.CreateObject("outside");
    auto* root = tmpl->AddComponent<Probe>();
    Lived* lived = tmpl->AddComponent<Lived>();
    lived->marks = {1, 2};
    lived->note = "a text longer than a short string's room";
    auto* handProbe = hand.AddComponent<Probe>();
    root->label = "item";
    root->counter = 7;
    root->other = &hand;
    root->otherProbe = handProbe;
    root->onPoke.Add(Action{handProbe->handle(), Probe::StaticType().FindMethod("Poke"), {}});
    handProbe->label = "hand";
    handProbe->other = outside;
    hand.SetTag("Grip");
    hand.SetLayer(3);
    hand.SetActive(false);
    hand.transform().SetLocalPosition({0, 1, 0});
    hand.transform().SetLocalScale({2, 2, 2});
  }

  GameObject& Copy() { return world.Instantiate(*tmpl, Vec3(1, 2, 3), math::Identity()); }
  // A frame in which `n` copies are made, as the game makes them.
  std::vector<GameObject*> MakeInFrame(int n) {
    if (!maker) {
      maker = world.CreateObject("maker").AddComponent<Maker>();
      maker->what = tmpl;
      world.Step(DT);  // started
    }
    maker->made.clear();
    maker->count = n;
    world.Step(DT);
    return maker->made;
  }
  Maker* maker = nullptr;
  // Lives a few frames and changes everything a game could change without changing its shape.
  void UseAndDestroy(GameObject& g) {
    GameObject& holder = world.CreateObject("holder");
    world.Step(DT);
    world.Step(DT);
    g.SetName("renamed");
    g.SetTag("Player");
    g.SetLayer(5);
    g.transform().SetParent(&holder.transform());
    g.transform().SetLocalScale({3, 3, 3});
    auto* p = g.GetComponent<Probe>();
    p->label = "changed";
    p->counter = 99;
    p->other = outside;
    p->SetEnabled(false);
    Lived* lived = g.GetComponent<Lived>();
    lived->seen = p;
    lived->marks.assign(40, 9);
    lived->note = "another text, longer than the template's one, to be left behind";
    GameObject& hand = g.transform().GetChild(0)->gameObject();
    hand.SetActive(true);
    hand.transform().SetLocalPosition({9, 9, 9});
    world.Step(DT);
    world.Destroy(g);
    world.Step(DT);
  }
};

// What a copy is made of, written out, so a reused copy and a new one can be compared whole.
std::string Describe(GameObject& g, const GameObject& root) {
  std::string s = g.name() + " tag=" + g.tag() + " layer=" + std::to_string(g.layer()) +
                  " active=" + std::to_string(g.activeSelf()) + std::to_string(g.activeInHierarchy());
  const Vec3 p = g.transform().localPosition(), sc = g.transform().localScale();
  s += " at=" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
  s += " scale=" + std::to_string(sc.x) + " parent=" + (g.transform().parent() ? "yes" : "no");
  const auto inCopy = [&](const GameObject* o) {
    return !o ? std::string("none") : o->transform().IsChildOf(root.transform()) ? o->name() : "outside";
  };
  for (const auto& c : g.components()) {
    s += " [" + c->Type().name() + " enabled=" + std::to_string(c->enabled()) +
         " live=" + std::to_string(c->isActiveAndEnabled()) + " started=" + std::to_string(c->hasStarted());
    if (auto* p2 = dynamic_cast<Probe*>(c.get())) {
      s += " label=" + p2->label + " counter=" + std::to_string(p2->counter) + " other=" + inCopy(p2->other.Get()) +
           " otherProbe=" + (p2->otherProbe ? inCopy(&p2->otherProbe->gameObject()) : "none") +
           " updates=" + std::to_string(p2->updates);
    }
    if (auto* l = dynamic_cast<Lived*>(c.get())) {
      s += " frames=" + std::to_string(l->frames) + " seen=" + (l->seen ? "yes" : "no") + " note=" + l->note + " marks=";
      for (int m : l->marks) s += std::to_string(m) + ",";
    }
    s += "]";
  }
  for (Transform* t : g.transform().children()) s += " {" + Describe(t->gameObject(), root) + "}";
  return s;
}

TEST(CopyPool, HandlesToADestroyedCopyReadGoneAndStayGoneWhenItsMemoryIsReused) {
  Pooled w;
  GameObject& first = w.Copy();
  const Ref<GameObject> object = &first;
  const Ref<Transform> hand = first.transform().GetChild(0);
  const Ref<Probe> probe = first.GetComponent<Probe>();
  const Ref<Probe> handProbe = hand->gameObject().GetComponent<Probe>();
  w.world.Step(DT);
  w.world.Destroy(first);
  w.world.Step(DT);
  EXPECT_EQ(w.world.parkedCopies(), 1u);
  for (bool gone : {!object, !hand, !probe, !handProbe}) EXPECT_TRUE(gone);

  GameObject& second = w.Copy();
  EXPECT_EQ(&second, &first);  // made from the parked one
  EXPECT_EQ(w.world.parkedCopies(), 0u);
  for (bool gone : {!object, !hand, !probe, !handProbe}) EXPECT_TRUE(gone);
  const Ref<Probe> now = second.GetComponent<Probe>();
  EXPECT_TRUE(now);
  EXPECT_NE(now, probe);
  EXPECT_EQ(now->otherProbe.Get(), second.transform().GetChild(0)->gameObject().GetComponent<Probe>());
  EXPECT_EQ(w.world.FindObject("item"), &second);
}

TEST(CopyPool, AReusedCopyIsTheTemplatesStateAsANewCopyIs) {
  Pooled w;
  GameObject& used = w.Copy();
  w.UseAndDestroy(used);
  ASSERT_EQ(w.world.parkedCopies(), 1u);

  GameObject& reused = w.Copy();
  ASSERT_EQ(&reused, &used);
  GameObject& fresh = w.Copy();  // nothing parked is left: a new one
  ASSERT_NE(&fresh, &reused);
  EXPECT_EQ(Describe(reused, reused), Describe(fresh, fresh));
  EXPECT_EQ(reused.transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(reused.transform().GetChild(0)->position(), Vec3(1, 3, 3));
  for (GameObject* g : {&reused, &fresh}) {  // the action lists point into each copy itself
    g->GetComponent<Probe>()->onPoke.Invoke();
    EXPECT_EQ(g->transform().GetChild(0)->gameObject().GetComponent<Probe>()->counter, 1);
  }

  // And they live alike from here on.
  w.world.Step(DT);
  w.world.Step(DT);
  EXPECT_EQ(Describe(reused, reused), Describe(fresh, fresh));
}

TEST(CopyPool, AReusedCopyGoesThroughTheLifecycleOfANewOne) {
  const auto journalOf = [](bool reuse) {
    JournalScope j;
    Pooled w;
    w.tmpl->transform().GetChild(0)->gameObject().SetActive(true);
    if (reuse) w.UseAndDestroy(w.Copy());
    j.lines.clear();
    GameObject& g = w.Copy();
    j.lines.push_back("made");
    w.world.Step(DT);
    w.world.Destroy(g);
    w.world.Step(DT);
    std::erase_if(j.lines, [](const std::string& l) { return l.ends_with("FixedUpdate"); });  // steps vary
    return j.lines;
  };
  const std::vector<std::string> reused = journalOf(true);
  EXPECT_EQ(reused, journalOf(false));
  EXPECT_EQ(reused, (std::vector<std::string>{"item.Awake", "item.OnEnable", "hand.Awake", "hand.OnEnable", "made",
                                              "item.Start", "hand.Start", "item.Update", "hand.Update",
                                              "item.LateUpdate", "hand.LateUpdate", "item.OnDisable",
                                              "hand.OnDisable", "hand.OnDestroy", "item.OnDestroy"}));
}

TEST(CopyPool, CopiesChangedInShapeAreFreedAndCopiesOfCopiesReuseTheTemplates) {
  struct Case {
    const char* what;
    void (*change)(World&, GameObject&);
  };
  const Case cases[] = {
      {"gained a component", [](World&, GameObject& g) { g.AddComponent<Lived>(); }},
      {"lost a component", [](World& w, GameObject& g) { w.DestroyImmediate(*g.GetComponent<Lived>()); }},
      {"lost its child", [](World& w, GameObject& g) { w.DestroyImmediate(g.transform().GetChild(0)->gameObject()); }},
      {"holds another object", [](World& w, GameObject& g) { w.CreateObject("stuck", &g.transform()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pooled w;
    GameObject& g = w.Copy();
    c.change(w.world, g);
    w.world.Destroy(g);
    w.world.Step(DT);
    EXPECT_EQ(w.world.parkedCopies(), 0u);
  }

  // A copy of a live copy is remade from that copy's fields, with the template's parked objects.
  Pooled w;
  GameObject& a = w.Copy();
  w.world.Destroy(w.Copy());
  w.world.Step(DT);
  ASSERT_EQ(w.world.parkedCopies(), 1u);
  a.GetComponent<Probe>()->counter = 42;
  GameObject& b = w.world.Instantiate(a);
  EXPECT_EQ(w.world.parkedCopies(), 0u);
  EXPECT_EQ(b.GetComponent<Probe>()->counter, 42);
  EXPECT_EQ(b.GetComponent<Probe>()->other.Get(), &b.transform().GetChild(0)->gameObject());
  w.world.Destroy(b);  // parked with the template's copies
  w.world.Step(DT);
  EXPECT_EQ(w.world.parkedCopies(), 1u);
}

TEST(CopyPool, ParkedCopiesAreBoundedAndGoWithTheirTemplate) {
  Pooled w;
  std::vector<GameObject*> made;
  for (std::size_t i = 0; i < World::MAX_PARKED_COPIES + 10; ++i) made.push_back(&w.Copy());
  const std::size_t live = w.world.objectCount();
  for (GameObject* g : made) w.world.Destroy(*g);
  w.world.Step(DT);
  EXPECT_EQ(w.world.parkedCopies(), World::MAX_PARKED_COPIES);
  EXPECT_EQ(w.world.objectCount(), live - made.size() * 2);
  for (int round = 0; round < 3; ++round) {  // a steady turnover neither grows nor shrinks them
    for (int i = 0; i < 20; ++i) w.world.Destroy(w.Copy());
    w.world.Step(DT);
    EXPECT_EQ(w.world.parkedCopies(), World::MAX_PARKED_COPIES);
  }
  w.world.DestroyImmediate(*w.tmpl);
  EXPECT_EQ(w.world.parkedCopies(), 0u);

  Pooled off;
  off.world.SetCopyPooling(false);
  off.world.Destroy(off.Copy());
  off.world.Step(DT);
  EXPECT_EQ(off.world.parkedCopies(), 0u);
}

// Copies made ready between frames, for the next frame that makes as many at once.
TEST(CopyPool, CopiesMadeReadyAreUnseenUntilTakenAndThenAreNewCopies) {
  JournalScope j;
  Pooled w;
  Pooled fresh;  // the same copies made from new memory
  fresh.world.SetCopyPooling(false);
  for (Pooled* p : {&w, &fresh}) {
    p->MakeInFrame(1);  // the template's first copies
    p->MakeInFrame(3);
  }
  EXPECT_EQ(w.world.parkedCopies(), 3u);  // the frame's burst, made ready at its end
  EXPECT_EQ(fresh.world.parkedCopies(), 0u);
  const std::size_t live = w.world.objectCount();
  const std::size_t probes = w.world.FindObjectsOfType<Probe>(true).size();
  j.lines.clear();
  w.world.Step(DT);
  for (const std::string& line : j.lines) EXPECT_FALSE(line.ends_with("Awake")) << line;  // nothing woke
  EXPECT_EQ(w.world.objectCount(), live);
  EXPECT_EQ(w.world.FindObjectsOfType<Probe>(true).size(), probes);
  fresh.world.Step(DT);

  // The next burst takes them: each reads as the copy made anew, lives alike, and keeps its handles.
  const auto journalOf = [&j](Pooled& p, std::vector<GameObject*>& made) {
    j.lines.clear();
    made = p.MakeInFrame(3);
    p.world.Step(DT);
    std::erase_if(j.lines, [](const std::string& l) { return l.ends_with("FixedUpdate"); });
    return j.lines;
  };
  std::vector<GameObject*> taken, made;
  const std::vector<std::string> takenJournal = journalOf(w, taken);
  EXPECT_EQ(takenJournal, journalOf(fresh, made));
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(w.maker->parkedAfter, 0u);    // the ready ones were taken
  EXPECT_EQ(w.world.parkedCopies(), 6u);  // made ready again: both frames' copies, a burst of six
  for (std::size_t i = 0; i < taken.size(); ++i) {
    EXPECT_EQ(Describe(*taken[i], *taken[i]), Describe(*made[i], *made[i]));
    const Ref<GameObject> handle = taken[i];
    EXPECT_EQ(handle.Get(), taken[i]);
    taken[i]->GetComponent<Probe>()->onPoke.Invoke();  // its action list points into itself
    EXPECT_EQ(taken[i]->transform().GetChild(0)->gameObject().GetComponent<Probe>()->counter, 1);
  }
  EXPECT_EQ(w.world.objectCount(), fresh.world.objectCount());
}

TEST(CopyPool, CopiesAreMadeReadyWithinTheFramesBudgetUpToTheBurstAndNoFurther) {
  Pooled w;
  // Copies made outside a frame (a test, a load) are not a burst of the game's.
  for (int i = 0; i < 10; ++i) w.Copy();
  w.world.Step(DT);
  EXPECT_EQ(w.world.parkedCopies(), 0u);

  // Nor is the first frame that copies a template (a level setting itself up).
  w.MakeInFrame(10);
  EXPECT_EQ(w.world.parkedCopies(), 0u);
  w.MakeInFrame(10);
  std::vector<std::size_t> ready{w.world.parkedCopies()};
  for (int frame = 0; frame < 3; ++frame) {
    w.world.Step(DT);
    ready.push_back(w.world.parkedCopies());
  }
  const std::size_t k = World::READY_COPIES_PER_FRAME;
  EXPECT_EQ(ready, (std::vector<std::size_t>{k, 2 * k, 10, 10}));

  // Copies asked a few frames apart add up to one burst; once it is ready, a smaller frame takes what
  // it needs and they are made again.
  w.MakeInFrame(2);
  EXPECT_EQ(w.world.parkedCopies(), 8u + k);
  for (std::size_t frame = 0; frame < World::BURST_FRAMES; ++frame) w.world.Step(DT);
  EXPECT_EQ(w.world.parkedCopies(), 12u);
  w.MakeInFrame(2);
  EXPECT_EQ(w.world.parkedCopies(), 12u);

  // Copies coming and going at a steady pace are no burst: what is destroyed is what is made next.
  Pooled steady;
  steady.MakeInFrame(0);
  steady.maker->turnover = 2;
  for (std::size_t frame = 0; frame < 2 * World::BURST_FRAMES; ++frame) {
    steady.world.Step(DT);
    if (frame > 0) {
      ASSERT_EQ(steady.world.parkedCopies(), 2u) << frame;
    }
  }

  // Destroyed copies are parked up to twice the burst (past the least bound of 128 when that is
  // more), and a burst is never remembered above the hard bound.
  struct Bound {
    std::size_t burst, parked;
  };
  for (const Bound b : {Bound{100, 200}, Bound{World::MAX_READY_COPIES + 100, World::MAX_READY_COPIES}}) {
    SCOPED_TRACE(b.burst);
    Pooled p;
    p.MakeInFrame(1);
    std::vector<GameObject*> made = p.MakeInFrame(static_cast<int>(b.burst));
    for (int i = 0; i < 200; ++i) made.push_back(&p.Copy());
    for (GameObject* g : made) p.world.Destroy(*g);
    p.world.Step(DT);
    EXPECT_EQ(p.world.parkedCopies(), b.parked);
  }
  Pooled big;
  big.MakeInFrame(1);
  big.MakeInFrame(static_cast<int>(World::MAX_READY_COPIES + 100));
  for (std::size_t frame = 0; frame < World::MAX_READY_COPIES; ++frame) big.world.Step(DT);
  EXPECT_EQ(big.world.parkedCopies(), World::MAX_READY_COPIES);

  // Switched off, or the template gone: what is ready is freed and no more is made.
  w.world.SetCopyPooling(false);
  EXPECT_EQ(w.world.parkedCopies(), 0u);
  w.MakeInFrame(4);
  w.MakeInFrame(4);
  EXPECT_EQ(w.world.parkedCopies(), 0u);
  big.world.DestroyImmediate(*big.tmpl);
  EXPECT_EQ(big.world.parkedCopies(), 0u);
  big.world.Step(DT);
  EXPECT_EQ(big.world.parkedCopies(), 0u);
}

}  // namespace
}  // namespace cb
