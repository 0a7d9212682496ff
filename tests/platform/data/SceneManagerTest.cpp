// The scene manager: asynchronous additive loads that land in a later frame, unloads, replacing loads
// by build index, moving roots between scenes, and names that are refused.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"
#include "support/Probe.h"
#include "platform/data/DataTestSupport.h"  // tests/platform/data: a throwaway data folder

namespace cb::test {

// Asks for a level from inside its first Update.
class Asker : public Component {
  CB_COMPONENT(Asker, Component)
 public:
  // A count rather than a flag, so that a callback run twice for one request would show as 2.
  int completions = 0;
  void Update() override {
    // Update runs in each frame; without this guard every frame would queue another load of the
    // same level.
    if (asked_) return;
    asked_ = true;
    // The callback holds a bare `this`, so the component has to outlive the load. Asking
    // additively keeps the asker's own scene, and the asker with it, in place.
    world().GetSystem<SceneManager>().LoadSceneAsync("Level 1", true, [this](Scene&) { ++completions; });
  }

 private:
  bool asked_ = false;
};
CB_DEFINE_COMPONENT(Asker)
void Asker::Reflect(TypeBuilder<Asker>&) {}

// On its first frame sends the game to another world, as a world exit does.
class Exit : public Component {
  CB_COMPONENT(Exit, Component)
 public:
  int target = 1;
  // Start runs inside a frame, so the change waits for the end of that frame instead of pulling
  // the object away under its own call.
  void Start() override { Component::world().GetSystem<SceneManager>().LoadScene(target); }
};
CB_DEFINE_COMPONENT(Exit)
void Exit::Reflect(TypeBuilder<Exit>& t) { t.Field("target", &Exit::target); }

namespace {

constexpr float DT = 1.0f / 60.0f;

class SceneManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Called before any file is read, because Level_1.json names this component type only by the
    // string "Probe".
    Probe::StaticType();
    // Position in the list is the build index: 0 is Game, 1 is Yard. An entry may be a bare path,
    // which takes its name from the file ("Game"), or an object that gives its own name.
    data.Write("build.json", R"({"scenes": ["worlds/Game.json", {"name": "Yard", "file": "worlds/yard.json"}],
                                "layers": ["Default"], "tags": ["Player"]})");
    data.Write("worlds/Game.json", R"({"objects": [{"name": "Manager"}, {"name": "Container"}]})");
    data.Write("worlds/yard.json", R"({"objects": [{"name": "Hoop"}]})");
    // Not listed in build.json, so it can only be loaded by name: "Level 1" is found as
    // levels/Level_1.json, the space turned into an underscore.
    data.Write("levels/Level_1.json", R"({"objects": [{"name": "LevelRoot", "components": [{"type": "Probe"}],
                                                       "children": [{"name": "Cell"}]}]})");
  }
  // Declaration order matters: the world is built from this folder's config and `scenes` is taken
  // from the world, and on the way out the world goes before its folder. SetUp writes the files
  // after the world is built, so build.json must not be needed until a test first uses the scenes.
  TempData data;
  World world{data.Config()};
  SceneManager& scenes = world.GetSystem<SceneManager>();
};

TEST_F(SceneManagerTest, AdditiveLoadArrivesInALaterFrameAndItsRootsMoveToAnotherScene) {
  Diagnostics d;
  Scene* game = scenes.LoadSceneNow(0, d);
  ASSERT_NE(game, nullptr) << ::testing::PrintToString(d.Lines());
  Scene* arrived = nullptr;
  ASSERT_TRUE(scenes.LoadSceneAsync("Level 1", true, [&](Scene& s) { arrived = &s; }));
  EXPECT_EQ(world.FindObject("LevelRoot"), nullptr);  // nothing yet
  world.Step(DT);
  ASSERT_NE(arrived, nullptr);
  EXPECT_EQ(arrived->name(), "Level 1");
  // -1 marks a scene that is not in build.json's list.
  EXPECT_EQ(arrived->buildIndex(), -1);
  EXPECT_EQ(&world.activeScene(), game);  // additive: the active scene stays

  std::vector<GameObject*> roots;
  scenes.GetRootGameObjects(*arrived, roots);
  // Cell is a child of LevelRoot, so it does not count as a root.
  ASSERT_EQ(roots.size(), 1u);
  GameObject& level = *roots[0];
  // The move takes the whole subtree along, which the check on Cell's scene below confirms. It has
  // to come before the unload: `level` is a plain reference and would dangle if its object went
  // with the scene.
  scenes.MoveGameObjectToScene(level, *game);
  level.transform().SetParent(&world.FindObject("Container")->transform());
  ASSERT_TRUE(scenes.UnloadSceneAsync("Level 1"));
  world.Step(DT);
  world.Step(DT);
  EXPECT_EQ(scenes.GetSceneByName("Level 1"), nullptr);
  EXPECT_EQ(world.FindObject("LevelRoot"), &level);  // moved out before the unload: it stays
  EXPECT_EQ(level.scene(), game);
  EXPECT_EQ(level.transform().GetChild(0)->gameObject().scene(), game);
  EXPECT_GT(level.GetComponent<Probe>()->updates, 0);
}

TEST_F(SceneManagerTest, ALoadAskedForDuringAFrameCompletesInTheNextOne) {
  GameObject& g = world.CreateObject("asker");
  auto* asker = g.AddComponent<Asker>();
  // A request made before a step lands within that step, as in the test above; one made in Update
  // has missed that point and waits for the next step.
  world.Step(DT);  // Update asks
  EXPECT_EQ(asker->completions, 0);
  EXPECT_EQ(world.FindObject("LevelRoot"), nullptr);
  world.Step(DT);
  EXPECT_EQ(asker->completions, 1);
  EXPECT_NE(world.FindObject("LevelRoot"), nullptr);
}

TEST_F(SceneManagerTest, LoadByBuildIndexReplacesEveryScene) {
  Diagnostics d;
  ASSERT_NE(scenes.LoadSceneNow(0, d), nullptr);
  // A second, additive scene, so that the replacing load below has two scenes to clear; the active
  // one is still index 0.
  ASSERT_NE(scenes.LoadSceneNow("Level 1", true, d), nullptr);
  EXPECT_EQ(scenes.sceneCountInBuildSettings(), 2);
  EXPECT_EQ(scenes.activeSceneBuildIndex(), 0);
  // Outside a frame the replacement happens within the call, so the checks need no step first.
  scenes.LoadScene(1);
  EXPECT_EQ(scenes.activeSceneBuildIndex(), 1);
  EXPECT_EQ(world.activeScene().name(), "Yard");
  EXPECT_EQ(world.FindObject("Manager"), nullptr);
  EXPECT_EQ(world.FindObject("LevelRoot"), nullptr);
  EXPECT_NE(world.FindObject("Hoop"), nullptr);
  world.Step(DT);
  EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(SceneManagerTest, AWorldChangeRunsItsClearedCallbackBetweenTheOldWorldAndTheNewOnly) {
  Diagnostics d;
  ASSERT_NE(scenes.LoadSceneNow(0, d), nullptr);
  std::vector<std::string> seen;
  auto cleared = [&] {
    // Notes which worlds exist when the callback runs: "old " if Manager is still there, "new" if
    // Hoop already is. An entry with neither word means it ran between the two.
    seen.push_back(std::string(world.FindObject("Manager") ? "old " : "") + (world.FindObject("Hoop") ? "new" : ""));
  };
  // Index 1 now leads to a faulty file. Scene files are read at each load, so rewriting this one
  // between the calls is enough to change the outcome.
  data.Write("worlds/yard.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
  LogCapture log;
  scenes.LoadScene(1, cleared);  // faulty: the old world stays and the callback never runs
  EXPECT_TRUE(seen.empty());
  EXPECT_NE(world.FindObject("Manager"), nullptr);

  data.Write("worlds/yard.json", R"({"objects": [{"name": "Hoop"}]})");
  scenes.LoadScene(1, cleared);
  EXPECT_EQ(seen, (std::vector<std::string>{""})) << "after the old world went, before the new one was built";
  EXPECT_NE(world.FindObject("Hoop"), nullptr);
}

TEST_F(SceneManagerTest, AWorldChangeAskedForDuringAFrameReplacesTheWorldAtItsEnd) {
  Exit::StaticType();
  // Probe sits beside Exit on one object, so its journal shows how far the old world gets after
  // Exit has asked to leave.
  data.Write("worlds/Game.json", R"({"objects": [{"name": "Exit", "components": [{"type": "Exit"}, {"type": "Probe"}]}]})");
  Diagnostics d;
  ASSERT_NE(scenes.LoadSceneNow(0, d), nullptr) << ::testing::PrintToString(d.Lines());
  // Opened after the load, so it records only what the step does.
  JournalScope journal;
  world.Step(DT);
  // The old world finishes the frame that asked, then goes; the new one is active for the next frame.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"probe.Start", "probe.Update", "probe.LateUpdate",
                                                     "probe.OnDisable", "probe.OnDestroy"}));
  EXPECT_EQ(scenes.activeSceneBuildIndex(), 1);
  EXPECT_EQ(world.FindObject("Exit"), nullptr);
  EXPECT_NE(world.FindObject("Hoop"), nullptr);
  world.Step(DT);
  EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(SceneManagerTest, SceneNamesThatAreNotPlainNamesAreRefused) {
  LogCapture log;
  for (const char* name : {"../levels/Level 1", "levels/Level 1", "..", "Level 1/..", "C:\\x", ""}) {
    EXPECT_FALSE(scenes.LoadSceneAsync(name)) << name;
  }
  // A refused name leaves nothing in the queue.
  EXPECT_EQ(scenes.pendingOperations(), 0);
  EXPECT_TRUE(log.Contains("is refused"));
  // A plain name with no file behind it also fails at the request, but with a different message.
  EXPECT_FALSE(scenes.LoadSceneAsync("Level 9"));
  EXPECT_TRUE(log.Contains("no scene 'Level 9'"));
}

TEST_F(SceneManagerTest, AFaultyLevelIsLoggedAndNeverCompletes) {
  data.Write("levels/Level_2.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
  LogCapture log;
  bool completed = false;
  // The request is accepted because the file exists; the fault in its contents only comes out when
  // the step loads it.
  ASSERT_TRUE(scenes.LoadSceneAsync("Level 2", true, [&](Scene&) { completed = true; }));
  world.Step(DT);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(log.Contains("Level_2.json: /objects/0/components/0/type: unknown component type 'Nope'"));
  EXPECT_EQ(scenes.GetSceneByName("Level 2"), nullptr);
}

// A prefab file is sound as a prefab but is no scene: loading it in place of a world keeps the world.
TEST_F(SceneManagerTest, APrefabFileLoadedAsAWorldLeavesTheWorldAsItWas) {
  Diagnostics d;
  ASSERT_NE(scenes.LoadSceneNow(0, d), nullptr) << ::testing::PrintToString(d.Lines());
  data.Write("levels/Crate.json", R"({"root": {"name": "Crate"}})");
  // False asks for a replacing load, the case in which the current world could be lost.
  EXPECT_EQ(scenes.LoadSceneNow("Crate", false, d), nullptr);
  // The list holds exactly these two lines, so the sound load of index 0 into the same `d` added
  // none.
  EXPECT_EQ(data.Relative(d), (std::vector<std::string>{
                                  "levels/Crate.json: /root: unknown key 'root' (a scene file has \"objects\")",
                                  "levels/Crate.json: /objects: expected the list of the scene's objects"}));
  EXPECT_NE(world.FindObject("Manager"), nullptr);
  EXPECT_EQ(world.activeScene().name(), "Game");
}

TEST(BuildSettings, FaultsNameBuildJsonAndStopEveryLoad) {
  TempData data;
  // One fault of each kind: a missing file, a path out of the folder, a layer that is no string
  // and an unknown key. Parsing goes on past each, so all four are reported at once.
  data.Write("build.json", R"({"scenes": ["worlds/none.json", "../x.json"], "layers": ["Default", 3], "tagz": []})");
  World world{data.Config()};
  auto& scenes = world.GetSystem<SceneManager>();
  EXPECT_EQ(data.Relative(scenes.buildFaults()),
            (std::vector<std::string>{
                "build.json: /scenes/0: no scene file 'worlds/none.json'",
                "build.json: /scenes/1: '../x.json' leaves the data folder ('..' is not allowed)",
                "build.json: /layers/1: expected a layer name (\"\" for an unused layer), got an integer",
                "build.json: /tagz: unknown key 'tagz' (build.json has \"scenes\", \"layers\" and \"tags\")",
            }));
  // This level is sound in itself; its load fails only because build.json is faulty, and `d`
  // receives those four faults.
  data.Write("levels/Level_1.json", R"({"objects": []})");
  Diagnostics d;
  EXPECT_EQ(scenes.LoadSceneNow("Level 1", true, d), nullptr);
  EXPECT_EQ(d.size(), 4u);
}

// A list that already holds the faults (a second look at the same file) does not make it read as sound.
TEST(BuildSettings, ParsingAgainIntoTheSameListStillFails) {
  TempData data;
  Diagnostics d;
  // The first pass takes `d` from 0 to 1 entries; the second finds the same fault already there
  // and leaves it at 1. Parse must therefore not judge success by whether the list grew.
  for (int pass = 0; pass < 2; ++pass) {
    BuildSettings build;
    EXPECT_FALSE(build.Parse(R"({"tagz": []})", "build.json", data.root(), d)) << pass;
  }
  EXPECT_EQ(d.size(), 1u);
}

}  // namespace
}  // namespace cb::test
