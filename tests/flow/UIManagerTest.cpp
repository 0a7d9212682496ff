// The panels: number formats of the labels, which panels the handlers switch, and the start button.
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "platform/scene/World.h"
#include "platform/store/MemoryStore.h"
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

}  // namespace
}  // namespace cb
