// The panels: number formats of the labels, which panels the handlers switch, the start button, and
// World 1's start panel laid out clear of the corner HUD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "platform/data/Diagnostics.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"

namespace cb {
namespace {

TEST(UIManager, LabelTexts) {
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"score keeps two digits", UIManager::ScoreText(7.0f), "07"},
      {"score rounds to whole", UIManager::ScoreText(123.6f), "124"},
      {"score rounds half away from zero", UIManager::ScoreText(2.5f), "03"},
      {"multiplier", UIManager::MultiplicatorText(1.0f), "x1"},
      {"multiplier rounds", UIManager::MultiplicatorText(2.6f), "x3"},
      {"level index 0 is Level 1", UIManager::LevelText(0), "Level 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
}

TEST(UIManager, HideAllOnlyHidesTheBustedPanel) {
  World world;
  auto* ui = world.CreateObject("UI").AddComponent<UIManager>();
  GameObject& busted = world.CreateObject("Busted");
  GameObject& start = world.CreateObject("Start");
  ui->BustedPanel = &busted;
  ui->start_Panel = &start;
  ui->HideAll();
  EXPECT_FALSE(busted.activeSelf());
  EXPECT_TRUE(start.activeSelf());
  ui->ShowBustedPanel();
  EXPECT_TRUE(busted.activeSelf());
}

TEST(UIManager, StartButtonStartsTheRunAndGoOnGameOnlyLetsTheCharacterMove) {
  WorldConfig config;
  config.analytics = std::make_unique<RecordingAnalytics>();
  World world(std::move(config));
  auto& analytics = static_cast<RecordingAnalytics&>(world.analytics());
  auto* gm = world.CreateObject("GameManager").AddComponent<GameManager>();
  auto* ui = world.CreateObject("UI").AddComponent<UIManager>();

  ui->_GoOnGame();
  EXPECT_FALSE(gm->IsGameStarted);
  EXPECT_TRUE(analytics.events.empty());

  ui->_StartGame();
  EXPECT_TRUE(gm->onGame);
  EXPECT_TRUE(gm->IsGameStarted);
  ASSERT_EQ(analytics.events.size(), 1u);
  EXPECT_EQ(analytics.events[0].status, ProgressionStatus::Start);
}

// A save problem reaches the window: the store's notice shows on the start panel for as long as it is
// up, then for SaveNoticeSeconds; a later notice (a locked file mid-game) shows the same way.
TEST(UIManager, SaveNoticesShowOverTheStartPanelAndThenForAWhile) {
  auto store = std::make_unique<MemoryStore>();
  MemoryStore* notices = store.get();
  notices->SetNotice("save file x.db is read-only");
  WorldConfig config;
  config.store = std::move(store);
  World world(std::move(config));
  auto* ui = world.CreateObject("UI").AddComponent<UIManager>();
  GameObject& start = world.CreateObject("Start");
  GameObject& panel = world.CreateObject("Notice");
  panel.SetActive(false);
  ui->start_Panel = &start;
  ui->SaveNoticePanel = &panel;
  ui->t_SaveNotice = world.CreateObject("Text", &panel.transform()).AddComponent<UIText>();
  ui->SaveNoticeSeconds = 2.0f;

  world.Step(1.0f / 60.0f);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(ui->t_SaveNotice->text, "save file x.db is read-only");
  for (int i = 0; i < 300; ++i) world.Step(1.0f / 60.0f);
  EXPECT_TRUE(panel.activeSelf()) << "gone while the start panel is still up";
  start.SetActive(false);  // PLAY
  for (int i = 0; i < 130; ++i) world.Step(1.0f / 60.0f);
  EXPECT_FALSE(panel.activeSelf());

  notices->SetNotice("save file x.db cannot be written now");
  world.Step(1.0f / 60.0f);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_EQ(ui->t_SaveNotice->text, "save file x.db cannot be written now");
}

// World 1 as shipped, on a save that carries all three kinds (three loot rows): on a tall phone, on a
// tall phone of twice the pixels and on a wide screen, the start panel's parts (the save notice shown
// as well) keep off the corner HUD, off each other and inside the screen.
TEST(StartPanel, ClearsTheCornerHudAndKeepsItsPartsApartOnTallAndWideScreens) {
  RegisterGameTypes();
  struct Box {
    std::string name;
    Vec2 min, max;
  };
  for (const Vec2 screen : {Vec2(540.0f, 960.0f), Vec2(1080.0f, 1920.0f), Vec2(960.0f, 540.0f)}) {
    const std::string at = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
    WorldConfig config;
    config.dataRoot = CB_SOURCE_DIR "/data";
    auto store = std::make_unique<MemoryStore>();
    store->SetString("Inventory_43001", "0_12_1_2_2_2");
    config.store = std::move(store);
    World world(std::move(config));
    world.touch().SetScreenSize(screen);
    Diagnostics faults;
    ASSERT_NE(world.GetSystem<SceneManager>().LoadSceneNow(0, faults), nullptr);
    ASSERT_TRUE(faults.empty());
    for (int i = 0; i < 5; ++i) world.Step(1.0f / 60.0f);

    std::vector<Box> corner, panel;
    for (RectTransform* rt : world.FindObjectsOfType<RectTransform>(true)) {
      const std::string& name = rt->gameObject().name();
      const bool onPanel = name == "title" || name == "tagline" || name == "hint" || name == "play" || name == "save_notice";
      const Transform* up = rt->transform().parent();
      const bool lootRow = up && up->gameObject().name() == "loot";
      const bool inCorner = lootRow || name == "level" || name == "counter" || name == "pause" || name == "gear";
      if (!onPanel && !(inCorner && rt->gameObject().activeInHierarchy())) continue;
      const UINodeGeometry g = rt->geometry();
      (onPanel ? panel : corner).push_back({lootRow ? "row" : name, g.ToScreen(g.rect.min), g.ToScreen(g.rect.max)});
    }
    ASSERT_EQ(panel.size(), 5u) << at;
    ASSERT_EQ(std::count_if(corner.begin(), corner.end(), [](const Box& b) { return b.name == "row"; }), 3) << at;
    const auto overlap = [](const Box& a, const Box& b) {
      return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    };
    for (std::size_t i = 0; i < panel.size(); ++i) {
      const Box& p = panel[i];
      EXPECT_TRUE(p.min.x >= 0.0f && p.min.y >= 0.0f && p.max.x <= screen.x && p.max.y <= screen.y)
          << p.name << " runs off the screen at " << at;
      for (const Box& c : corner) EXPECT_FALSE(overlap(p, c)) << p.name << " over " << c.name << " at " << at;
      for (std::size_t j = i + 1; j < panel.size(); ++j)
        EXPECT_FALSE(overlap(p, panel[j])) << p.name << " over " << panel[j].name << " at " << at;
    }
  }
}

}  // namespace
}  // namespace cb
