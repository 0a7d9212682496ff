// Scene and prefab files: every field kind, prefab placements with overrides, references inside
// placements, action lists, templates, and the fault each malformed file reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/core/DataPath.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "support/Probe.h"
#include "platform/data/DataTestSupport.h"  // tests/platform/data: a throwaway data folder

namespace cb::test {

// Feeds the scene loader JSON written into a throwaway folder. Sound files go through Load, which
// places their objects in a world whose components the test then reads; faulty ones go through
// Check, which returns the fault lines. The component types below give the loader fields to fill:
// their members hold the values and their Reflect functions tie the JSON keys to those members.
// Fault lines are mostly compared whole, so a new wording, path or order in the loader has to be
// matched here. The DataPath tests at the end need only a folder and call the path functions
// directly.
enum class Mood { Calm, Angry };

struct Spot {
  std::string name;
  Vec3 at{0.0f};
  // The order of these calls shows in the loader's message for an unknown key, which lists "name,
  // at".
  static void ReflectStruct(StructBuilder<Spot>& s) { s.Field("name", &Spot::name).Field("at", &Spot::at); }
};

// One field of every kind a scene file can set.
class Fields : public Component {
  CB_COMPONENT(Fields, Component)
 public:
  int count = 0;
  float speed = 0.0f;
  bool flag = false;
  std::string text;
  Vec2 size{0.0f};
  Vec3 offset{0.0f};
  Vec4 colour{0.0f};
  Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  Curve curve;
  Ease ease = Ease::Unset;
  LayerMask mask;
  Mood mood = Mood::Calm;
  Ref<Transform> hand;
  std::vector<Spot> spots;
  // The braces zero the array, so a file that gives only two numbers leaves the third at 0.
  std::array<int, 3> slots{};
  std::vector<Ref<Probe>> probes;
  // Set from a prefab file's path and not from an "@" reference, so it points at the prefab's
  // template and not at an object placed in the scene.
  Ref<Probe> spawn;  // a template
};

// Notes at Awake what its reference reads, to show references are set before anything wakes.
class Watcher : public Component {
  CB_COMPONENT(Watcher, Component)
 public:
  // Static, so that a test can read it without finding the component first. It outlives each
  // test's world, so a test has to clear it before loading.
  static std::vector<std::string> seen;
  Ref<Probe> watched;
  // Writing "unset" for an empty reference turns a wrong order into a readable mismatch instead of
  // a crash.
  void Awake() override { seen.push_back(watched ? watched->label : "unset"); }
};
std::vector<std::string> Watcher::seen;

// A type with a field called "type", named by "component" in scene files.
class Lamp : public Component {
  CB_COMPONENT(Lamp, Component)
 public:
  // The default differs from the value the test writes, which shows whether the file set the
  // field.
  std::string type = "Directional";
};

}  // namespace cb::test

// A specialisation has to be declared before the first use that would instantiate the template, so
// this stands ahead of Fields::Reflect, and outside cb::test because the template belongs to cb.
template <>
struct cb::EnumInfo<cb::test::Mood> {
  static constexpr bool defined = true;
  // The numbers must match the enumerators of Mood. The names are what files write, and the
  // message for an unknown choice lists them in this order.
  static std::vector<std::pair<std::string, int>> Values() { return {{"Calm", 0}, {"Angry", 1}}; }
};

namespace cb::test {

CB_DEFINE_COMPONENT(Fields)
void Fields::Reflect(TypeBuilder<Fields>& t) {
  // The strings are the keys a scene file uses; a member left out here could not be set from a
  // file.
  t.Field("count", &Fields::count)
      .Field("speed", &Fields::speed)
      .Field("flag", &Fields::flag)
      .Field("text", &Fields::text)
      .Field("size", &Fields::size)
      .Field("offset", &Fields::offset)
      .Field("colour", &Fields::colour)
      .Field("turn", &Fields::turn)
      .Field("curve", &Fields::curve)
      .Field("ease", &Fields::ease)
      .Field("mask", &Fields::mask)
      .Field("mood", &Fields::mood)
      .Field("hand", &Fields::hand)
      .Field("spots", &Fields::spots)
      .Field("slots", &Fields::slots)
      .Field("probes", &Fields::probes)
      .Field("spawn", &Fields::spawn);
}

CB_DEFINE_COMPONENT(Watcher)
void Watcher::Reflect(TypeBuilder<Watcher>& t) { t.Field("watched", &Watcher::watched); }

CB_DEFINE_COMPONENT(Lamp)
void Lamp::Reflect(TypeBuilder<Lamp>& t) { t.Field("type", &Lamp::type); }

namespace {

// The test framework builds a new fixture for each test, so no test sees another's files or
// objects. Only statics such as Watcher::seen carry over.
class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Files name component types only as text, so each type is asked for here before the first
    // file is read.
    Probe::StaticType();
    Fields::StaticType();
    Watcher::StaticType();
    Lamp::StaticType();
    // The prefab refers to itself in both ways a prefab can: "@" for its root and "@/hinge" for a
    // child. The tests use it to see whether such references follow each placement.
    data.Write("prefabs/door.json", R"({"root": {"id": "door", "name": "Door",
      "components": [{"type": "Probe", "label": "door", "other": "@", "otherProbe": "@/hinge"}],
      "children": [{"id": "hinge", "position": [0, 1, 0], "components": [{"type": "Probe", "label": "hinge"}]}]}})");
  }

  // Loads `text` as a scene; fails the test with the faults when it does not load.
  Scene& Load(const std::string& text) {
    data.Write("scene.json", text);
    Diagnostics d;
    Scene* s = world.GetSystem<SceneManager>().LoadSceneFileNow(data.Path("scene.json"), "scene.json", "Test", -1, true, d);
    EXPECT_TRUE(d.empty()) << ::testing::PrintToString(data.Relative(d));
    // A failed load gives a null scene. The check above has already failed the test by then, and
    // the active scene merely gives the reference something to refer to.
    return s ? *s : world.activeScene();
  }
  // Runs the loader's check on a file and returns its fault lines with the folder's path cut out,
  // since that path differs on every run.
  std::vector<std::string> Check(const std::string& text) {
    data.Write("scene.json", text);
    Diagnostics d;
    world.GetSystem<SceneManager>().loader().CheckFile(data.Path("scene.json"), "scene.json", d);
    return data.Relative(d);
  }
  // Takes the text straight from memory, which spares a disk write for each of the many variants
  // the garbling test makes. Only the verdict is returned; the messages are dropped.
  bool CheckInMemory(const std::string& text) {
    Diagnostics d;
    return world.GetSystem<SceneManager>().loader().CheckText(text, "scene.json", d);
  }
  GameObject& Find(const char* name) {
    GameObject* g = world.FindObject(name);
    EXPECT_NE(g, nullptr) << name;
    return *g;
  }

  // Must stay above world: members are built in order of declaration and world's configuration
  // reads this folder's path. They are destroyed in reverse, so the folder is still there while
  // the world shuts down.
  TempData data;
  World world{data.Config()};
};

TEST_F(SceneLoaderTest, EveryFieldKindReadsFromItsJsonForm) {
  Load(R"({"objects": [
    {"id": "thing", "name": "Thing", "tag": "Prisoner", "layer": "PickUp", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "scale": 2,
     "components": [
       {"type": "Probe", "label": "p1"},
       {"type": "Fields", "count": 7, "speed": 2.5, "flag": true, "text": "hi", "size": [1, 2], "offset": [1, 2, 3],
        "colour": "#ff8000", "turn": [0, 0, 90], "curve": [[0, 0], [1, 2, 0, 0]], "ease": "OutBack",
        "mask": ["Player", "PickUp"], "mood": "Angry", "hand": "@thing/hand",
        "spots": [{"name": "a", "at": [1, 0, 0]}, {"name": "b"}], "slots": [4, 5],
        "probes": ["@thing", "@thing/hand:Probe"], "spawn": "prefabs/door.json:Probe"}],
     "children": [{"id": "hand", "components": [{"type": "Probe", "label": "p2"}]}]}]})");
  GameObject& g = Find("Thing");
  auto* f = g.GetComponent<Fields>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(g.tag(), "Prisoner");
  // PickUp is the third layer in TEST_BUILD, counted from 0.
  EXPECT_EQ(g.layer(), 2);
  EXPECT_EQ(g.transform().localPosition(), Vec3(1, 2, 3));
  EXPECT_NEAR(g.transform().localEulerAngles().y, 90.0f, 1e-3f);
  // A single number for the scale applies to all three axes.
  EXPECT_EQ(g.transform().localScale(), Vec3(2.0f));
  EXPECT_EQ(f->count, 7);
  EXPECT_FLOAT_EQ(f->speed, 2.5f);
  EXPECT_TRUE(f->flag);
  EXPECT_EQ(f->text, "hi");
  EXPECT_EQ(f->size, Vec2(1, 2));
  // The middle pair of "#ff8000" is hexadecimal 80, which is 128 of 255.
  EXPECT_NEAR(f->colour.g, 128.0f / 255.0f, 1e-6f);
  // Six digits give no alpha, so the colour is opaque.
  EXPECT_FLOAT_EQ(f->colour.a, 1.0f);
  // A rotation field is written as Euler angles in degrees, like an object's own rotation, and
  // stored as a quaternion.
  EXPECT_NEAR(math::EulerAngles(f->turn).z, 90.0f, 1e-3f);
  EXPECT_FLOAT_EQ(f->curve.Evaluate(1.0f), 2.0f);
  EXPECT_EQ(f->ease, Ease::OutBack);
  // Player is layer 1 and PickUp layer 2, so bits 1 and 2 are set: 2 + 4 = 6.
  EXPECT_EQ(f->mask.value, 0b110u);
  EXPECT_EQ(f->mood, Mood::Angry);
  // The file names an object, "@thing/hand"; because the field holds a Transform, the loader
  // stores that object's transform.
  EXPECT_EQ(f->hand.Get(), &g.transform().GetChild(0)->gameObject().transform());
  ASSERT_EQ(f->spots.size(), 2u);
  EXPECT_EQ(f->spots[0].at, Vec3(1, 0, 0));
  EXPECT_EQ(f->spots[1].name, "b");
  // Two entries for three slots: the last one keeps its 0.
  EXPECT_EQ(f->slots, (std::array<int, 3>{4, 5, 0}));
  ASSERT_EQ(f->probes.size(), 2u);
  EXPECT_EQ(f->probes[0]->label, "p1");  // "@thing" for a component field: its first Probe
  EXPECT_EQ(f->probes[1]->label, "p2");
  ASSERT_TRUE(f->spawn);
  // The spawn field refers to the prefab as a pattern to copy from, not to one of the scene's own
  // objects.
  EXPECT_TRUE(f->spawn->gameObject().isTemplate());
  // The root and the hinge both have a Probe; ":Probe" after the file's path takes the root's.
  EXPECT_EQ(f->spawn->label, "door");
}

TEST_F(SceneLoaderTest, ColoursKeepTheAlphaTheFileGives) {
  Load(R"({"objects": [
    {"name": "hex", "components": [{"type": "Fields", "colour": "#ff8000"}]},
    {"name": "hex with alpha", "components": [{"type": "Fields", "colour": "#ff800040"}]},
    {"name": "list", "components": [{"type": "Fields", "colour": [1, 0.5, 0, 0.25]}]}]})");
  struct Case {
    const char* object;
    float alpha;
  };
  // Hexadecimal 40 is 64, and 64 / 255 is about 0.251. The tolerance is fine enough to tell that
  // from the 0.25 of the list form.
  for (const Case& c : {Case{"hex", 1.0f}, Case{"hex with alpha", 64.0f / 255.0f}, Case{"list", 0.25f}}) {
    const Vec4 colour = Find(c.object).GetComponent<Fields>()->colour;
    EXPECT_NEAR(colour.r, 1.0f, 1e-6f) << c.object;
    EXPECT_NEAR(colour.a, c.alpha, 1e-6f) << c.object;
  }
}

TEST_F(SceneLoaderTest, AFieldCalledTypeIsSetWhenComponentNamesTheType) {
  // In the first entry "component" names the type, which leaves "type" free to be Lamp's field. In
  // the second "type" names the component itself, so the field keeps its default.
  Load(R"({"objects": [{"name": "L", "components": [{"component": "Lamp", "type": "Point"}, {"type": "Lamp"}]}]})");
  std::vector<Lamp*> lamps;
  Find("L").GetComponents(lamps);
  ASSERT_EQ(lamps.size(), 2u);
  EXPECT_EQ(lamps[0]->type, "Point");
  EXPECT_EQ(lamps[1]->type, "Directional");
}

TEST_F(SceneLoaderTest, PrefabPlacedTwiceKeepsEachPlacementsOverridesAndInnerReferences) {
  // The keys under "set" say what is overridden: "@d2:Probe" a component of the placement's root,
  // "@d2/hinge" the child object itself, and "@/hinge:Probe" the same child reached from the
  // placement's own root without using its id.
  Load(R"({"objects": [
    {"prefab": "prefabs/door.json", "id": "d1", "name": "D1", "position": [5, 0, 0],
     "set": {"@d1:Probe": {"counter": 1}}},
    {"prefab": "prefabs/door.json", "id": "d2", "name": "D2",
     "set": {"@d2:Probe": {"counter": 2, "otherProbe": "@d1/hinge"}, "@d2/hinge": {"active": false},
             "@/hinge:Probe": {"label": "second hinge"}}}]})");
  GameObject& d1 = Find("D1");
  GameObject& d2 = Find("D2");
  auto* p1 = d1.GetComponent<Probe>();
  auto* p2 = d2.GetComponent<Probe>();
  // The prefab gives the hinge no name, so it is reached as the root's first child.
  GameObject& h1 = d1.transform().GetChild(0)->gameObject();
  GameObject& h2 = d2.transform().GetChild(0)->gameObject();
  EXPECT_EQ(p1->counter, 1);
  EXPECT_EQ(p2->counter, 2);
  EXPECT_EQ(d1.transform().localPosition(), Vec3(5, 0, 0));
  // Inside the prefab "@" and "@/hinge" mean this placement's root and hinge, not the template's.
  EXPECT_EQ(p1->other.Get(), &d1);
  // Together with the two checks that follow, this shows that each placement gets its own inner
  // references: d1 keeps the prefab's link to its own hinge, while d2's was replaced in the scene.
  EXPECT_EQ(p1->otherProbe.Get(), h1.GetComponent<Probe>());
  EXPECT_EQ(p2->other.Get(), &d2);
  // An override written in the scene resolves in the scene: d2 points at d1's hinge.
  EXPECT_EQ(p2->otherProbe.Get(), h1.GetComponent<Probe>());
  EXPECT_FALSE(h2.activeSelf());
  // The overrides on d2's hinge must not leak into d1's, which came from the same file.
  EXPECT_TRUE(h1.activeSelf());
  EXPECT_EQ(h2.GetComponent<Probe>()->label, "second hinge");
  EXPECT_EQ(h1.GetComponent<Probe>()->label, "hinge");
  // Moving the root to x = 5 leaves the child's local position as the prefab wrote it.
  EXPECT_EQ(h1.transform().localPosition(), Vec3(0, 1, 0));
}

TEST_F(SceneLoaderTest, ActionListsCallMethodsWithTheirArguments) {
  // The list mixes the forms an action can take: a whole number, a number written with a fraction
  // of zero, a reference, no argument at all, and a target that is an object and not a component.
  Load(R"({"objects": [
    {"id": "a", "name": "A", "components": [{"type": "Probe", "label": "a", "onPoke": [
        {"target": "@b:Probe", "method": "Add", "args": [5]},
        {"target": "@b:Probe", "method": "Add", "args": [3.0]},
        {"target": "@b", "method": "Point", "args": ["@a"]},
        {"target": "@b:Probe", "method": "Poke"},
        {"target": "@c", "method": "SetActive", "args": [false]}]}]},
    {"id": "b", "name": "B", "components": [{"type": "Probe", "label": "b"}]},
    {"id": "c", "name": "C"}]})");
  auto* a = Find("A").GetComponent<Probe>();
  auto* b = Find("B").GetComponent<Probe>();
  GameObject& c = Find("C");
  // Checked before firing, so that an entry lost while loading shows up as such and not as a wrong
  // sum.
  ASSERT_EQ(a->onPoke.size(), 5u);
  a->onPoke.Invoke();
  EXPECT_EQ(b->counter, 9);  // 3.0 is a whole number for an int argument, as for an int field
  EXPECT_EQ(b->otherProbe.Get(), a);  // "@b" alone binds to its first component with the method
  // SetActive was called on the object "@c" itself, which has no components in the file.
  EXPECT_FALSE(c.activeSelf());
}

TEST_F(SceneLoaderTest, EachMalformedFileReportsItsFault) {
  // a.json and b.json place each other, while cycle_start.json only leads into the loop. The
  // expected message therefore starts at a.json, leaves cycle_start.json out, and is reported in
  // b.json, whose placement closes the loop.
  data.Write("prefabs/a.json", R"({"root": {"id": "a", "children": [{"prefab": "prefabs/b.json"}]}})");
  data.Write("prefabs/b.json", R"({"root": {"id": "b", "children": [{"prefab": "prefabs/a.json"}]}})");
  data.Write("prefabs/cycle_start.json", R"({"root": {"prefab": "prefabs/a.json"}})");
  struct Case {
    const char* what;
    const char* objects;  // the scene's object list
    const char* fault;
  };
  const Case cases[] = {
      {"unknown component", R"([{"components": [{"type": "Rigidbodyy"}]}])",
       "scene.json: /objects/0/components/0/type: unknown component type 'Rigidbodyy'"},
      {"misspelt component", R"([{"components": [{"type": "Prob"}]}])",
       "scene.json: /objects/0/components/0/type: unknown component type 'Prob' (did you mean 'Probe'?)"},
      {"unknown field", R"([{"components": [{"type": "Probe", "countr": 1}]}])",
       "scene.json: /objects/0/components/0/countr: 'Probe' has no field 'countr' (did you mean 'counter'?)"},
      {"wrong type", R"([{"components": [{"type": "Probe", "counter": "three"}]}])",
       "scene.json: /objects/0/components/0/counter: expected an integer, got text"},
      {"fraction for an integer", R"([{"components": [{"type": "Fields", "count": 2.5}]}])",
       "scene.json: /objects/0/components/0/count: expected an integer, got a number"},
      {"bad colour", R"([{"components": [{"type": "Fields", "colour": "#12345"}]}])",
       "scene.json: /objects/0/components/0/colour: expected a colour \"#rrggbb\" or [r, g, b, a], got text"},
      {"unknown enum choice", R"([{"components": [{"type": "Fields", "mood": "Sad"}]}])",
       "scene.json: /objects/0/components/0/mood: unknown choice 'Sad' (one of Calm, Angry)"},
      {"unknown easing", R"([{"components": [{"type": "Fields", "ease": "Wobbly"}]}])",
       "scene.json: /objects/0/components/0/ease: unknown easing 'Wobbly' (Linear, InSine, OutQuad, InOutBack, ...)"},
      {"unknown layer in a mask", R"([{"components": [{"type": "Fields", "mask": ["Player", "Walls"]}]}])",
       "scene.json: /objects/0/components/0/mask/1: unknown layer 'Walls' (layers are listed in build.json)"},
      {"array too long", R"([{"components": [{"type": "Fields", "slots": [1, 2, 3, 4]}]}])",
       "scene.json: /objects/0/components/0/slots: expected a list of at most 3 entries, got a list"},
      {"unknown struct field", R"([{"components": [{"type": "Fields", "spots": [{"nam": "x"}]}]}])",
       "scene.json: /objects/0/components/0/spots/0/nam: no field 'nam' here (fields: name, at)"},
      {"dangling reference", R"([{"id": "a", "components": [{"type": "Probe", "other": "@a/nope"}]}])",
       "scene.json: /objects/0/components/0/other: dangling reference '@a/nope': no object with that id in this file"},
      {"component reference of the wrong type", R"([{"id": "a", "components": [{"type": "Fields"}, {"type": "Probe", "otherProbe": "@a:Fields"}]}])",
       "scene.json: /objects/0/components/1/otherProbe: '@a:Fields' is a Fields, not a Probe"},
      {"object without the component", R"([{"id": "a", "components": [{"type": "Probe", "otherProbe": "@b"}]}, {"id": "b"}])",
       "scene.json: /objects/0/components/0/otherProbe: '@b' has no Probe component"},
      {"component reference where an object is wanted", R"([{"id": "a", "components": [{"type": "Probe", "other": "@a:Probe"}]}])",
       "scene.json: /objects/0/components/0/other: expected an object reference, got the component reference '@a:Probe' (drop \":Probe\")"},
      {"root reference outside a prefab", R"([{"components": [{"type": "Probe", "other": "@"}]}])",
       "scene.json: /objects/0/components/0/other: '@' alone means the prefab's root and only works inside a prefab file"},
      {"unknown method", R"([{"id": "a", "components": [{"type": "Probe", "onPoke": [{"target": "@a:Probe", "method": "Pok"}]}]}])",
       "scene.json: /objects/0/components/0/onPoke/0/method: 'Probe' has no method 'Pok' (it has: Poke, Add, Point)"},
      {"argument of the wrong kind", R"([{"id": "a", "components": [{"type": "Probe", "onPoke": [{"target": "@a:Probe", "method": "Add", "args": ["x"]}]}]}])",
       "scene.json: /objects/0/components/0/onPoke/0/args/0: expected an integer, got text"},
      {"argument where none is taken", R"([{"id": "a", "components": [{"type": "Probe", "onPoke": [{"target": "@a:Probe", "method": "Poke", "args": [1]}]}]}])",
       "scene.json: /objects/0/components/0/onPoke/0/args: 'Poke' takes no argument, got 1"},
      {"missing argument", R"([{"id": "a", "components": [{"type": "Probe", "onPoke": [{"target": "@a:Probe", "method": "Point"}]}]}])",
       "scene.json: /objects/0/components/0/onPoke/0/args: 'Point' takes one reference argument, got 0"},
      {"reference argument without the component", R"([{"id": "a", "components": [{"type": "Probe", "onPoke": [{"target": "@a:Probe", "method": "Point", "args": ["@b"]}]}]}, {"id": "b"}])",
       "scene.json: /objects/0/components/0/onPoke/0/args/0: '@b' has no Probe component"},
      {"prefab cycle", R"([{"prefab": "prefabs/cycle_start.json"}])",
       "prefabs/b.json: /root/children/0/prefab: prefab cycle: prefabs/a.json -> prefabs/b.json -> prefabs/a.json"},
      {"missing prefab", R"([{"prefab": "prefabs/gone.json"}])",
       "scene.json: /objects/0/prefab: no prefab file 'prefabs/gone.json'"},
      {"prefab path leaving the data folder", R"([{"prefab": "../outside.json"}])",
       "scene.json: /objects/0/prefab: '../outside.json' leaves the data folder ('..' is not allowed)"},
      {"missing template", R"([{"components": [{"type": "Fields", "spawn": "prefabs/gone.json:Probe"}]}])",
       "scene.json: /objects/0/components/0/spawn: no prefab file 'prefabs/gone.json' (references inside this file start with '@')"},
      {"override outside its placement", R"([{"id": "x"}, {"prefab": "prefabs/door.json", "id": "d", "set": {"@x": {"active": false}}}])",
       "scene.json: /objects/1/set/@x: '@x' is not inside this placement"},
      {"unknown layer", R"([{"layer": "Walls"}])", "scene.json: /objects/0/layer: unknown layer 'Walls' (layers are listed in build.json)"},
      {"unknown tag", R"([{"tag": "Guard"}])", "scene.json: /objects/0/tag: unknown tag 'Guard' (tags are listed in build.json)"},
      {"duplicate id", R"([{"id": "a"}, {"id": "b", "children": [{"id": "a"}]}])",
       "scene.json: /objects/1/children/0/id: duplicate id 'a' (first at /objects/0)"},
      {"misspelt object key", R"([{"positon": [0, 0, 0]}])", "scene.json: /objects/0/positon: unknown key 'positon' on an object (did you mean 'position'?)"},
      {"bad rotation", R"([{"rotation": [0, 90]}])",
       "scene.json: /objects/0/rotation: expected Euler angles [x, y, z] in degrees, got a list"},
  };
  for (const Case& c : cases) {
    // The cases hold only the object list, so the wrapper is added here. That is why each path
    // starts with /objects, or with the name of the prefab at fault.
    const std::vector<std::string> faults = Check(std::string(R"({"objects": )") + c.objects + "}");
    // Comparing with a list of one also fails when a single mistake brings further faults after
    // it.
    EXPECT_EQ(faults, std::vector<std::string>{c.fault}) << c.what;
  }
}

TEST_F(SceneLoaderTest, CheckReportsEveryFaultOfAFileInOrder) {
  // The faults come out in stages and not in the order of the text: first unknown keys of the
  // file, then the objects' own tags and ids, and last the fields of components. So /objects/1/id
  // stands before /objects/0/components.
  const std::vector<std::string> faults = Check(R"({"objects": [
    {"id": "a", "tag": "Guard", "components": [{"type": "Probe", "counter": true, "other": "@zz"}]},
    {"id": "a"}], "extra": 1})");
  EXPECT_EQ(faults, (std::vector<std::string>{
                        "scene.json: /extra: unknown key 'extra' (a scene file has \"objects\")",
                        "scene.json: /objects/0/tag: unknown tag 'Guard' (tags are listed in build.json)",
                        "scene.json: /objects/1/id: duplicate id 'a' (first at /objects/0)",
                        "scene.json: /objects/0/components/0/counter: expected an integer, got true/false",
                        "scene.json: /objects/0/components/0/other: dangling reference '@zz': no object with that id in this file",
                    }));
}

// A list that already holds a file's faults (a second look, a caller gathering many files) does not
// make the file read as sound.
TEST_F(SceneLoaderTest, CheckingAgainIntoTheSameListStillFails) {
  data.Write("scene.json", R"({"objects": [{"tag": "Guard"}]})");
  SceneLoader& loader = world.GetSystem<SceneManager>().loader();
  // The same list is passed to all three calls, so the later ones start with it already filled.
  Diagnostics d;
  EXPECT_FALSE(loader.CheckFile(data.Path("scene.json"), "scene.json", d));
  EXPECT_FALSE(loader.CheckFile(data.Path("scene.json"), "scene.json", d));
  EXPECT_FALSE(loader.CheckText(R"({"objects": [{"tag": "Guard"}]})", "scene.json", d));
  // All three calls find the same fault, and it is listed once.
  EXPECT_EQ(d.size(), 1u);
}

TEST_F(SceneLoaderTest, FaultyPrefabIsReportedUnderItsOwnNameOnce) {
  data.Write("prefabs/bad.json", R"({"root": {"components": [{"type": "Probe", "counter": "x"}]}})");
  const auto faults = Check(R"({"objects": [{"prefab": "prefabs/bad.json"}, {"prefab": "prefabs/bad.json"}]})");
  // One line for two placements, with a path that starts at the prefab's root. It names the file
  // to mend and not the places that use it.
  EXPECT_EQ(faults, std::vector<std::string>{"prefabs/bad.json: /root/components/0/counter: expected an integer, got text"});
}

TEST_F(SceneLoaderTest, AFaultyFileMakesNothingAndWakesNothing) {
  // Opened before the load, so that it covers everything the load might set off.
  JournalScope journal;
  data.Write("scene.json", R"({"objects": [{"name": "Fine", "components": [{"type": "Probe"}]},
                                          {"components": [{"type": "Probe", "counter": "x"}]}]})");
  // Compared as a difference, so the test does not depend on what a new world already holds.
  const std::size_t before = world.objectCount();
  Diagnostics d;
  Scene* s = world.GetSystem<SceneManager>().LoadSceneFileNow(data.Path("scene.json"), "scene.json", "S", -1, true, d);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(d.size(), 1u);
  EXPECT_EQ(world.objectCount(), before);
  // "Fine" is sound and comes before the faulty object, yet it is not made either: a file loads
  // whole or not at all.
  EXPECT_EQ(world.FindObject("Fine"), nullptr);
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(SceneLoaderTest, ReferencesToLaterObjectsAreSetBeforeTheFirstAwake) {
  // Earlier tests may have left entries in this static list.
  Watcher::seen.clear();
  Load(R"({"objects": [{"components": [{"type": "Watcher", "watched": "@later"}]},
                       {"id": "later", "components": [{"type": "Probe", "label": "later"}]}]})");
  // The watcher stands before the object it refers to. Had it woken before its reference was set,
  // the entry would read "unset".
  EXPECT_EQ(Watcher::seen, std::vector<std::string>{"later"});
}

TEST_F(SceneLoaderTest, TruncatedAndGarbledFilesNeverCrashTheLoader) {
  const std::string sound = R"({"objects": [{"id": "a", "name": "A", "layer": "Player", "position": [1, 2, 3],
    "components": [{"type": "Fields", "spots": [{"name": "x"}], "colour": [1, 0, 0, 1], "probes": ["@a/b"]},
                   {"type": "Probe", "onPoke": [{"target": "@a/b:Probe", "method": "Add", "args": [2]}]}],
    "children": [{"id": "b", "components": [{"type": "Probe"}]}, {"prefab": "prefabs/door.json", "id": "d",
                  "set": {"@d:Probe": {"counter": 3}}}]}]})";
  // The starting text must be sound, or every variant would be refused for that fault and the loop
  // would test little.
  ASSERT_TRUE(Check(sound).empty());
  // Mostly the characters that give JSON its structure, plus "@", which starts references, and a
  // digit and a letter that can pass unnoticed inside a text.
  const char garble[] = {'}', ']', '"', ':', ',', '@', '0', '{', '[', 'x'};
  int loaded = 0;
  // Every third position gives two variants: the text cut off there, starting from an empty one,
  // and the whole text with that character replaced.
  for (std::size_t cut = 0; cut < sound.size(); cut += 3) {
    std::string text = sound;
    text.resize(cut);
    (void)CheckInMemory(text);
    text = sound;
    // Steps of 3 through a table of 10 reach every entry: 0, 3, 6, 9, 2, 5, 8, 1, 4, 7.
    text[cut] = garble[cut % sizeof(garble)];
    if (CheckInMemory(text)) ++loaded;
  }
  EXPECT_GT(loaded, 0);  // some garbles (in texts) leave a sound file
}

// A syntax fault reads the same in a scene and in build.json: where it is, without the reader's own tag.
TEST_F(SceneLoaderTest, SyntaxFaultsNameTheirLineAndColumn) {
  const std::vector<std::string> faults = Check("{\"objects\": [\n  {\"id\": }]}");
  ASSERT_EQ(faults.size(), 1u);
  // Finding the text with rfind at position 0 means "starts with". The column and the parser's own
  // words after it are left open.
  EXPECT_EQ(faults[0].rfind("scene.json: /: invalid JSON: parse error at line 2, column ", 0), 0u) << faults[0];
  BuildSettings build;
  Diagnostics d;
  // The same kind of mistake in build.json goes through another class, BuildSettings, and has to
  // read alike.
  EXPECT_FALSE(build.Parse("{\"scenes\": [,]}", "build.json", data.root(), d));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d.Lines()[0].rfind("build.json: /: invalid JSON: parse error at line 1, column ", 0), 0u) << d.Lines()[0];
}

// Files written to break the reader: each is refused with one fault line that names its place.
TEST_F(SceneLoaderTest, HostileFilesAreRefusedWithOneFaultLine) {
  // 100000 nested lists, far past the limit of 256. A reader that called itself once per level
  // could run out of stack on this.
  const std::string deep = std::string(R"({"objects": [)") + std::string(100000, '[') + std::string(100000, ']') + "]}";
  struct Case {
    const char* what;
    // A std::string and not a C string, because the first case contains a NUL and gives its length
    // outright. That NUL follows the 15 characters of the object, hence column 16 in the fault.
    std::string text;
    std::string fault;
  };
  const Case cases[] = {
      {"a NUL byte ends nothing early", std::string("{\"objects\": []}\0 junk", 22),
       "scene.json: /: invalid JSON: a NUL byte at line 1, column 16"},
      {"a newline in a key stays on the line", R"({"objects": [{"na\nme": 1}]})",
       R"(scene.json: /objects/0/na\nme: unknown key 'na\nme' on an object (did you mean 'name'?))"},
      {"a NUL in a key is written as an escape", R"({"objects": [{"x\u0000y": 1}]})",
       R"(scene.json: /objects/0/x\x00y: unknown key 'x\x00y' on an object)"},
      {"a float field refuses what a float cannot hold", R"({"objects": [{"components": [{"type": "Fields", "speed": 1e39}]}]})",
       "scene.json: /objects/0/components/0/speed: expected a number a float holds (at most 3.4e38), got a number"},
      {"so does a position", R"({"objects": [{"position": [0, -1e39, 0]}]})",
       "scene.json: /objects/0/position: expected a position [x, y, z], got a list"},
  };
  // In the raw strings a \n inside a key is a JSON escape, which the parser turns into a real line
  // break. The message has to write it as an escape again, or one fault would spread over two
  // lines.
  for (const Case& c : cases) EXPECT_EQ(Check(c.text), std::vector<std::string>{c.fault}) << c.what;

  const std::vector<std::string> faults = Check(deep);
  ASSERT_EQ(faults.size(), 1u);
  // The path runs to hundreds of steps, so only its start is compared here and its end below. A
  // failure prints just the first 80 characters.
  EXPECT_EQ(faults[0].rfind("scene.json: /objects/0/0/0/", 0), 0u) << faults[0].substr(0, 80);
  EXPECT_NE(faults[0].find("/0: lists and objects nested more than 256 deep"), std::string::npos);
}

// What one file may make is bounded, so a small hostile file cannot take minutes or gigabytes.
TEST_F(SceneLoaderTest, AFileIsRefusedPastTheLimitsOfWhatItMayMake) {
  // Each level places the next twice: 2^17 objects from 18 small files.
  for (int level = 0; level < 17; ++level)
    data.Write("prefabs/twice" + std::to_string(level) + ".json",
               R"({"root": {"children": [{"prefab": "prefabs/twice)" + std::to_string(level + 1) +
                   R"(.json"}, {"prefab": "prefabs/twice)" + std::to_string(level + 1) + R"(.json"}]}})");
  // Ends the chain. Seventeen doublings place this leaf 131072 times, well past the limit of 50000
  // objects.
  data.Write("prefabs/twice17.json", R"({"root": {"name": "Leaf"}})");
  // The sound object in front shows that the fault names the placement that goes over the limit,
  // /objects/1, and not just the file.
  EXPECT_EQ(Check(R"({"objects": [{"id": "fine"}, {"prefab": "prefabs/twice0.json"}]})"),
            std::vector<std::string>{"scene.json: /objects/1: the file makes more than 50000 objects (each prefab "
                                     "placement counts all it holds): place fewer or split it"});

  std::string many = R"({"objects": [)";
  // Each object brings one fault, the unknown tag, so 3000 of them overrun the list. The comma
  // goes before every entry but the first.
  for (int i = 0; i < 3000; ++i) many += std::string(i ? "," : "") + R"({"tag": "Guard"})";
  const std::vector<std::string> faults = Check(many + "]}");
  // The extra entry is the closing line which says that the rest was left out.
  ASSERT_EQ(faults.size(), Diagnostics::MAX_FAULTS + 1);
  EXPECT_EQ(faults.back(), "scene.json: /: more than 1000 faults; the rest are not listed");

  const std::string longName(1'000'000, 'n');
  // The same million characters serve once as an id and once as a key, the two places where a
  // file's own text could end up in a message.
  const std::vector<std::string> named = Check(R"({"objects": [{"id": ")" + longName + R"("}, {")" + longName + R"(": 1}]})");
  ASSERT_EQ(named.size(), 2u);
  // The message gives the id's length and does not repeat the id.
  EXPECT_EQ(named[0], "scene.json: /objects/0/id: an id is at most 256 characters, got 1000000");
  EXPECT_EQ(named[1].rfind("scene.json: /objects/1/nnnn", 0), 0u);
  // The key is quoted up to 200 characters, followed by its full length.
  EXPECT_NE(named[1].find(": unknown key '" + std::string(200, 'n') + "...' (1000000 characters) on an object"),
            std::string::npos);
}

TEST(DataPath, PathsAndNamesThatWouldLeaveTheDataFolderAreRefused) {
  TempData data;
  std::filesystem::create_directories(data.Path("prefabs"));
  // The link lies inside the folder but leads out of it. "prefabs/out/x.json" has no ".." to give
  // it away, so refusing it takes following the link.
  std::filesystem::create_symlink("/tmp", data.Path("prefabs/out"));
  struct Case {
    const char* path;
    bool ok;
  };
  // None of these files is ever written, so an accepted path need not exist. Backslashes and drive
  // letters are refused on every platform, which keeps data files portable.
  const Case paths[] = {{"prefabs/a.json", true}, {"a/./b.json", true},      {"../a.json", false},
                        {"prefabs/../../a.json", false}, {"/etc/passwd", false}, {"a\\b.json", false},
                        {"C:/a.json", false},      {"prefabs/out/x.json", false}, {"", false}};
  for (const Case& c : paths) {
    std::string out, error;
    EXPECT_EQ(ResolveDataPath(data.root(), c.path, out, error), c.ok) << c.path << " " << error;
  }
  // Names are held to a stricter rule than paths: "levels/Level 1" stays inside the folder and is
  // refused all the same.
  const char* names[] = {"../Level 1", "levels/Level 1", "a\\b", "/etc/passwd", "", "..", "Level:1"};
  for (const char* n : names) {
    std::string error;
    EXPECT_FALSE(IsSafeSceneName(n, error)) << n;
  }
  std::string error;
  EXPECT_TRUE(IsSafeSceneName("Level 12", error));
}

// How a file given on the command line is found in the build list: by its path inside the data folder.
TEST(DataPath, FilesAreNamedRelativeToTheDataFolder) {
  TempData data;
  data.Write("worlds/Game.json", "{}");
  EXPECT_EQ(DataRelativePath(data.root(), data.Path("worlds/Game.json")), "worlds/Game.json");
  // Both arguments are tidied before they are compared: "/worlds/.." folds back to the root and
  // "/./" drops out.
  EXPECT_EQ(DataRelativePath(data.root() + "/worlds/..", data.Path("worlds/./Game.json")), "worlds/Game.json");
  EXPECT_EQ(DataRelativePath(data.Path("worlds"), data.Path("build.json")), "");  // outside the folder
  // The folder itself is not a file within it, so it gives the same empty answer as a path
  // outside.
  EXPECT_EQ(DataRelativePath(data.root(), data.root()), "");
}

}  // namespace
}  // namespace cb::test
