// The level table and additive level loading: which entry an index plays, the level root moving under
// the container, the emptied level scene going, sub-levels and the coin goal, reloading an entry, and
// the check of a world's level table.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "flow/GameManager.h"
#include "app/GameTypes.h"
#include "flow/Level.h"
#include "flow/SubLevel.h"
#include "platform/core/Log.h"
#include "platform/data/DataTestSupport.h"  // tests/platform/data: a throwaway data folder
#include "platform/data/SceneManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"

namespace cb::test {
namespace {

// Writes a small game world and its level scenes as JSON into a temporary folder, loads the world
// through the SceneManager and plays levels through the GameManager found in it. A load is asked
// for by index, arrives some frames later and then runs its completion, so tests step the world
// between asking and checking. Scene names and coin goals carry their numbers, which shows the
// file and sub-level that was placed. Some tests change the files under the running world to see a
// load or a check fail.
constexpr float FRAME = 1.0f / 60.0f;

// Level N holds `subLevels` sub-levels whose coin goals are 100 * N + sub-level number.
std::string LevelScene(int n, int subLevels) {
  // n counts from 1 and s from 0, so sub-level 1 of Level 2 gets the goal 100 * 2 + 1 = 201.
  std::string children;
  for (int s = 0; s < subLevels; ++s) {
    if (s) children += ", ";
    children += R"({"name": "Sub )" + std::to_string(s) + R"(", "components": [{"type": "SubLevel", "coinsCount": )" +
                std::to_string(100 * n + s) + "}]}";
  }
  // The level root is written inactive and after another object, so a load has to pick it out by
  // its Level component and switch it on.
  return R"({"objects": [{"name": "Stray"}, {"name": "Level )" + std::to_string(n) +
         R"(", "active": false, "components": [{"type": "Level"}], "children": [)" + children + "]}]}";
}

// Member order matters: world is built from data, and as members are destroyed in reverse, the
// world is gone before its folder is.
struct Levels {
  TempData data;
  World world;
  SceneManager& scenes;
  GameManager* manager = nullptr;

  // A world "Game" with a level container and `count` table entries; Level_1..Level_count on disk.
  Levels(int count, std::set<int> looped = {}, int subLevelCount = 1)
      : world(Config(data)), scenes(world.GetSystem<SceneManager>()) {
    // Types must be registered before the world file is loaded, since the file refers to
    // components by type name.
    RegisterGameTypes();
    data.Write("build.json", R"({"scenes": [{"name": "Game", "file": "worlds/game.json"}], "layers": ["Default"]})");
    std::string table;
    for (int p = 0; p < count; ++p) table += std::string(p ? ", " : "") + (looped.count(p) ? R"({"looped": true})" : "{}");
    data.Write("worlds/game.json", R"({"objects": [
      {"id": "game", "components": [{"type": "GameManager", "MainSceneName": "Game", "LevelContainer": "@container",
        "SubLevelCount": )" + std::to_string(subLevelCount) + R"(, "Levels": [)" + table + R"(]}]},
      {"id": "container", "name": "Container", "children": [{"name": "Leftover"}]}]})");
    // Rounds up to whole scene files: 6 entries at 3 to a file give (6 + 2) / 3 = 2, and an empty
    // table gives 0.
    const int files = (count + subLevelCount - 1) / subLevelCount;
    for (int n = 1; n <= files; ++n) data.Write("levels/Level_" + std::to_string(n) + ".json", LevelScene(n, subLevelCount));
    Diagnostics diag;
    EXPECT_NE(scenes.LoadSceneNow(0, diag), nullptr) << (diag.empty() ? "" : diag.faults()[0].ToString());
    manager = GameManager::Instance;
    world.Step(FRAME);
  }
  static WorldConfig Config(const TempData& d) {
    WorldConfig c = d.Config();
    // A fixed seed makes the random pick among looped entries repeat from run to run.
    c.seed = 7;
    return c;
  }
  Transform& container() { return *manager->LevelContainer.Get(); }
  // Loads level `index` and steps until it has arrived; the completion counts its runs.
  int completions = 0;
  // The result says only that the load was accepted. A scene that fails on the way still gives
  // true and leaves completions unchanged, so callers check both.
  bool Load(int index) {
    const bool started = manager->LoadLevel(index, [this] { ++completions; });
    for (int i = 0; i < 4; ++i) world.Step(FRAME);
    return started;
  }
  // Gives -1 for an info that is no table entry, such as the absent next level after the last one.
  int Position(const LevelInfo* info) const { return manager->PositionOf(info); }
};

TEST(Levels, AnIndexPlaysTheEntryTheTableGivesIt) {
  struct Case {
    const char* what;
    int count;
    std::set<int> looped;
    int index;
    // Sets, because a looped entry is picked at random and either one is right. A fixed result has
    // one member: index 7 in a table of 5 wraps to entry 2, followed by 3.
    std::set<int> played, next;
  };
  const Case cases[] = {
      {"inside the table: that entry, the next one after it", 5, {}, 1, {1}, {2}},
      {"past the end, nothing looped: wraps around", 5, {}, 7, {2}, {3}},
      {"past the end with looped entries: a looped one at random", 5, {3, 4}, 5, {3, 4}, {3, 4}},
      {"the last entry: a looped one follows it", 5, {3, 4}, 4, {4}, {3, 4}},
      {"the last entry, nothing looped: no next level", 5, {}, 4, {4}, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Levels l(c.count, c.looped);
    ASSERT_TRUE(l.Load(c.index));
    ASSERT_EQ(l.completions, 1);
    const int played = l.Position(l.manager->currentLevel);
    EXPECT_TRUE(c.played.count(played)) << "played entry " << played;
    EXPECT_TRUE(c.next.count(l.Position(l.manager->nextLevel))) << "next entry " << l.Position(l.manager->nextLevel);
    const Level* root = l.manager->currentLevel->reference.Get();
    ASSERT_NE(root, nullptr);
    // With one sub-level per scene, entry p, counted from 0, comes from the scene Level p + 1.
    EXPECT_EQ(root->gameObject().name(), "Level " + std::to_string(played + 1));
  }
}

TEST(Levels, TheArrivedRootMovesUnderTheContainerAndTheLevelSceneGoes) {
  Levels l(3);
  ASSERT_TRUE(l.Load(1));
  const Level* level = l.manager->Levels[1].reference.Get();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->transform().parent(), &l.container());
  // The root now belongs to the container's scene, which is why it survives the unloading of the
  // scene it came from.
  EXPECT_EQ(level->gameObject().scene()->name(), "Game");
  EXPECT_TRUE(level->gameObject().activeInHierarchy()) << "the root is switched on when placed";
  EXPECT_EQ(l.scenes.GetSceneByName("Level 2"), nullptr) << "the emptied level scene is unloaded";
  EXPECT_EQ(l.world.FindObject("Stray"), nullptr) << "what the level scene held besides its level goes with it";
  EXPECT_EQ(l.container().childCount(), 1) << "the container's leftover was swept";
  EXPECT_FALSE(l.manager->isLoading);
}

TEST(Levels, ALoadAskedDuringALoadIsRefusedAndTheFirstCompletesOnce) {
  Levels l(3);
  int first = 0, second = 0;
  ASSERT_TRUE(l.manager->LoadLevel(0, [&] { ++first; }));
  EXPECT_TRUE(l.manager->isLoading);
  // Asks for another entry than the first call, so the last check also shows that the refused load
  // did not take over.
  EXPECT_FALSE(l.manager->LoadLevel(2, [&] { ++second; }));
  for (int i = 0; i < 4; ++i) l.world.Step(FRAME);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(l.Position(l.manager->currentLevel), 0);
}

TEST(Levels, ReloadingAnEntryReplacesItsRootAndOtherEntriesRootsAreDestroyed) {
  Levels l(3);
  ASSERT_TRUE(l.Load(0));
  ASSERT_TRUE(l.Load(2));
  EXPECT_EQ(l.manager->Levels[0].reference.Get(), nullptr) << "entry 0's root went when entry 2 arrived";
  // Kept for its address only: the reload replaces this root, so the pointer must not be followed
  // afterwards.
  const Level* before = l.manager->Levels[2].reference.Get();
  ASSERT_NE(before, nullptr);
  ASSERT_TRUE(l.Load(2));
  const Level* after = l.manager->Levels[2].reference.Get();
  ASSERT_NE(after, nullptr);
  EXPECT_NE(after, before);
  EXPECT_EQ(l.container().childCount(), 1) << "one level root in the container";
}

TEST(Levels, SubLevelsShareAScenePerSubLevelCountAndGiveTheCoinGoal) {
  // Entries 0 to 2 share Level 1 and 3 to 5 share Level 2. Entry 4 gives 4 / 3 = 1, the second
  // scene, and 4 % 3 = 1, its middle sub-level.
  Levels l(6, {}, /*subLevelCount=*/3);
  // Entry 4: scene Level 2, sub-level 1, goal 201; the run's goal after the reset is that.
  ASSERT_TRUE(l.manager->LoadLevel(4, [&] { l.manager->reset(); }));
  for (int i = 0; i < 4; ++i) l.world.Step(FRAME);
  const Level* level = l.manager->Levels[4].reference.Get();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->gameObject().name(), "Level 2");
  ASSERT_EQ(level->containedSubLevels.size(), 3u);
  EXPECT_EQ(level->currentSubLevel.Get(), level->containedSubLevels[1].Get());
  for (int s = 0; s < 3; ++s)
    EXPECT_EQ(level->containedSubLevels[static_cast<std::size_t>(s)]->gameObject().activeSelf(), s == 1);
  EXPECT_EQ(level->coinsCount, 201);
  EXPECT_EQ(l.manager->coinsTotal, 201);
  EXPECT_EQ(l.manager->CurrentLevelCoins(), 201);
  EXPECT_TRUE(l.manager->isLevelBonus());
}

TEST(Levels, TheLoadedLevelsCoinGoalFinishesAStartedRun) {
  Levels l(2);
  ASSERT_TRUE(l.manager->LoadLevel(1, [&] { l.manager->reset(); }));
  l.manager->GameFinished();  // nothing while the level is on its way
  for (int i = 0; i < 4; ++i) l.world.Step(FRAME);
  ASSERT_EQ(l.manager->coinsTotal, 200);
  // Started only after the level has arrived, because the reset() in the completion clears the
  // started flag and GameFinished wins only a started run.
  l.manager->StartGame();
  for (int i = 0; i < 199; ++i) l.manager->CoinCollect();
  l.manager->GameFinished();
  EXPECT_TRUE(l.manager->onGame) << "one coin short";
  l.manager->CoinCollect();
  l.manager->GameFinished();
  EXPECT_FALSE(l.manager->onGame) << "the goal of Level 2 is reached: won";
}

TEST(Levels, StepsBackFromTheFirstLevelToTheLastAndRemembersIt) {
  Levels l(5);
  // Stepping back from index 0 wraps to the last of the 5 entries instead of giving -1.
  EXPECT_EQ(l.manager->PreviewsLevelIndex(), 4);
  l.manager->LoadPreviewsLevel();
  for (int i = 0; i < 4; ++i) l.world.Step(FRAME);
  EXPECT_EQ(l.manager->currentLevelIndex, 4);
  EXPECT_EQ(l.world.store().GetInt(GameManager::LevelKEY), 4);
  EXPECT_EQ(l.Position(l.manager->currentLevel), 4);
  l.manager->NextLevel();  // index 5 of 5 entries, nothing looped: entry 0 again
  for (int i = 0; i < 4; ++i) l.world.Step(FRAME);
  // The store keeps the running index 5, not the entry played. It wraps to entry 0 only when the
  // entry is chosen, so the index can go on rising.
  EXPECT_EQ(l.world.store().GetInt(GameManager::LevelKEY), 5);
  EXPECT_EQ(l.Position(l.manager->currentLevel), 0);
  EXPECT_EQ(l.manager->coinsTotal, 100) << "reset took Level 1's goal";
}

TEST(Levels, AMissingOrRootlessLevelSceneLeavesTheManagerFreeToLoadAgain) {
  Levels l(2);
  std::filesystem::remove(l.data.Path("levels/Level_2.json"));  // gone since the world started
  LogCapture log;
  // The missing scene is noticed within the call: it returns true, yet isLoading is false again
  // before a frame is stepped.
  EXPECT_TRUE(l.manager->LoadLevel(1, {}));
  EXPECT_FALSE(l.manager->isLoading);
  EXPECT_TRUE(log.Contains("no scene 'Level 2'"));

  l.data.Write("levels/Level_2.json", R"({"objects": [{"name": "Crate"}]})");
  ASSERT_TRUE(l.Load(1));
  EXPECT_EQ(l.completions, 0) << "nothing was placed, so the level's completion does not run";
  EXPECT_FALSE(l.manager->isLoading);
  EXPECT_TRUE(log.Contains("level scene 'Level 2' has no root object with a Level component"));
  EXPECT_TRUE(l.Load(0));
  EXPECT_EQ(l.completions, 1);

  // A file that is there but faulty is found so only when its turn comes: the load still ends.
  l.data.Write("levels/Level_2.json", R"({"objects": [{"name": "Level 2", "components": [{"type": "Levle"}]}]})");
  // The misspelled component type in the file makes this load fail after it was accepted, so
  // completions stays at the 1 that entry 0 gave.
  ASSERT_TRUE(l.Load(1));
  EXPECT_EQ(l.completions, 1);
  EXPECT_FALSE(l.manager->isLoading) << "a faulty level file must not leave every later load refused";
  EXPECT_TRUE(log.Contains("level scene 'Level 2' could not be loaded"));
  EXPECT_TRUE(l.Load(0));
  EXPECT_EQ(l.completions, 2);
}

TEST(Levels, AWorldWithoutALevelTableIsItsOwnLevel) {
  Levels l(0);
  EXPECT_EQ(l.manager->PreviewsLevelIndex(), 0) << "no level index -1 to store";
  // With no table there is no entry to look up, so index 3 is accepted and completes with
  // currentLevel null and a coin goal of 0.
  ASSERT_TRUE(l.Load(3));
  EXPECT_EQ(l.completions, 1);
  EXPECT_EQ(l.manager->currentLevel, nullptr);
  EXPECT_EQ(l.manager->CurrentLevelCoins(), 0);
}

TEST(Levels, TheCheckNamesALevelWithNoSceneFileAndAWorldNotNamingItself) {
  Levels l(1);
  // Rewritten after the world was loaded, as the check reads the file from disk. Only Level_1
  // exists, so entry 0 has its scene and entry 1 has none; with the wrong MainSceneName that makes
  // two faults.
  l.data.Write("worlds/game.json", R"({"objects": [
    {"id": "game", "components": [{"type": "GameManager", "MainSceneName": "Main", "Levels": [{}, {"looped": true}]}]}]})");
  Diagnostics diag;
  EXPECT_FALSE(l.scenes.loader().CheckSceneFile(l.data.Path("worlds/game.json"), l.data.Path("worlds/game.json"), diag));
  ASSERT_EQ(diag.size(), 2u);
  // rfind from position 0 compares only the start, so the message may go on after the quoted part.
  EXPECT_EQ(l.data.Relative(diag.faults()[0].ToString()).rfind("worlds/game.json: /objects/0/components/0/MainSceneName: MainSceneName 'Main' "
                                              "is not the name of this world's scene ('Game'", 0), 0u)
      << diag.faults()[0].ToString();
  EXPECT_EQ(l.data.Relative(diag.faults()[1].ToString()).rfind("worlds/game.json: /objects/0/components/0/Levels/1: level 1 plays in scene "
                                              "'Level 2': no scene 'Level 2'", 0), 0u)
      << diag.faults()[1].ToString();
}

}  // namespace
}  // namespace cb::test
