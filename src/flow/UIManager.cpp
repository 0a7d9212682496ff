/*
 * Shows and hides panels and fills labels when told to; a panel or label that is not set is
 * skipped. The button handlers pass the tap on to the GameManager or PlayerCharacter instance, and
 * skip that call when there is none. The save notice is the one part with a life of its own:
 * Update takes its text from the store, ShowSaveNotice puts it up and restarts noticeTime_, and
 * later updates count that time and hide it.
 */
#include "flow/UIManager.h"

#include "flow/GameManager.h"
#include "game/PlayerCharacter.h"
#include "platform/core/Statics.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/FormatNumber.h"
#include "platform/ui/UIText.h"

namespace cb {


CB_DEFINE_COMPONENT(UIManager)

void UIManager::Reflect(TypeBuilder<UIManager>& t) {
  t.Field("BustedPanel", &UIManager::BustedPanel)
      .Field("start_Panel", &UIManager::start_Panel)
      .Field("complete_Panel", &UIManager::complete_Panel)
      .Field("fail_Panel", &UIManager::fail_Panel)
      .Field("FirstFinger", &UIManager::FirstFinger)
      .Field("LastFinger", &UIManager::LastFinger)
      .Field("Line", &UIManager::Line)
      .Field("t_LevelIndex", &UIManager::t_LevelIndex)
      .Field("t_currentScore", &UIManager::t_currentScore)
      .Field("t_FinalScore", &UIManager::t_FinalScore)
      .Field("t_Multiplicate", &UIManager::t_Multiplicate)
      .Field("t_SaveNotice", &UIManager::t_SaveNotice)
      .Field("SaveNoticePanel", &UIManager::SaveNoticePanel)
      .Field("SaveNoticeSeconds", &UIManager::SaveNoticeSeconds)
      .Field("onChanged", &UIManager::onChanged)
      .Field("time", &UIManager::time)
      .Field("player", &UIManager::player)
      .Method("reSetLevelIndex", &UIManager::reSetLevelIndex)
      .Method("HideAll", &UIManager::HideAll)
      .Method("SetScore", &UIManager::SetScore)
      .Method("SetFinalScore", &UIManager::SetFinalScore)
      .Method("SetMultiplicator", &UIManager::SetMultiplicator)
      .Method("ShowBustedPanel", &UIManager::ShowBustedPanel)
      .Method("ShowStart", &UIManager::ShowStart)
      .Method("ShowFailed", &UIManager::ShowFailed)
      .Method("ShowCompleted", &UIManager::ShowCompleted)
      .Method("ShowMinimapTreeView", &UIManager::ShowMinimapTreeView)
      .Method("_StartGame", &UIManager::_StartGame)
      .Method("_GoOnGame", &UIManager::_GoOnGame)
      .Method("_RestartButton", &UIManager::_RestartButton)
      .Method("_ContinueButton", &UIManager::_ContinueButton)
      .Method("_LocalReset", &UIManager::_LocalReset);
}

namespace {
void SetPanel(const Ref<GameObject>& panel, bool on) {
  if (GameObject* g = panel.Get()) g->SetActive(on);
}
void SetLabel(const Ref<UIText>& label, const std::string& text) {
  if (UIText* t = label.Get()) t->SetText(text);
}
}  // namespace

// Level indices start at 0, so index 0 reads "Level 1".
std::string UIManager::LevelText(int levelIndex) { return "Level " + std::to_string(levelIndex + 1); }
std::string UIManager::ScoreText(float score) { return FormatNumber(score, "00"); }
std::string UIManager::MultiplicatorText(float mult) {
  std::string text = "x";  // appended, not `"x" + ...`: GCC 12 at -O3 reports a false -Wrestrict there
  text += FormatNumber(mult, "0");
  return text;
}

void UIManager::Awake() { ClaimInstance(); }

// Needs the label: without it nothing shows, even if SaveNoticePanel is set. An empty text hides
// the notice.
void UIManager::ShowSaveNotice(const std::string& text) {
  UIText* label = t_SaveNotice.Get();
  if (!label) return;
  label->SetText(text);
  GameObject* panel = SaveNoticePanel ? SaveNoticePanel.Get() : &label->gameObject();
  if (panel) panel->SetActive(!text.empty());
  // A notice that replaces another gets its full time, not what was left of the old one.
  noticeTime_ = 0.0f;
}

void UIManager::Update() {
  // Empty almost always: a short string, no allocation.
  if (std::string notice = world().store().TakeNotice(); !notice.empty()) ShowSaveNotice(notice);
  UIText* label = t_SaveNotice.Get();
  // Has to pick the same object as ShowSaveNotice, or the notice would be shown on one object and
  // timed out on another.
  GameObject* panel = SaveNoticePanel ? SaveNoticePanel.Get() : label ? &label->gameObject() : nullptr;
  if (!panel || !panel->activeSelf()) return;
  const GameObject* start = start_Panel.Get();
  // The count stands still here and is not reset. activeInHierarchy also sees a start panel hidden
  // through its parent, which lets the count run.
  if (start && start->activeInHierarchy()) return;  // stays up as long as the start panel
  // Unscaled time, because PauseMenu holds the time scale at 0 and the notice would then never run
  // out. With the default of 8 seconds, it goes on the first frame that brings the count to 8 or
  // more.
  noticeTime_ += world().time().unscaledDeltaTime;
  if (noticeTime_ >= SaveNoticeSeconds) panel->SetActive(false);
}

void UIManager::OnDestroy() {
  ReleaseInstance();
}

void UIManager::reSetLevelIndex() {
  // Without a GameManager the index counts as 0 and the label reads "Level 1".
  SetLabel(t_LevelIndex, LevelText(GameManager::Instance ? GameManager::Instance->currentLevelIndex : 0));
}
void UIManager::HideAll() { SetPanel(BustedPanel, false); }
void UIManager::SetScore(float score) { SetLabel(t_currentScore, ScoreText(score)); }
void UIManager::SetFinalScore(float score) { SetLabel(t_FinalScore, ScoreText(score)); }
void UIManager::SetMultiplicator(float mult) { SetLabel(t_Multiplicate, MultiplicatorText(mult)); }
void UIManager::ShowBustedPanel() { SetPanel(BustedPanel, true); }
void UIManager::ShowStart() { SetPanel(start_Panel, true); }
void UIManager::ShowFailed() { SetPanel(fail_Panel, true); }
void UIManager::ShowCompleted() { SetPanel(complete_Panel, true); }

void UIManager::_StartGame() {
  if (GameManager::Instance) GameManager::Instance->StartGame();
}
void UIManager::_GoOnGame() {
  if (GameManager::Instance) GameManager::Instance->OnGame();
}
// Restarting goes through the player character, unlike the other buttons, which call the
// GameManager.
void UIManager::_RestartButton() {
  if (PlayerCharacter::Instance) PlayerCharacter::Instance->Restart();
}
void UIManager::_ContinueButton() {
  // Hidden before NextLevel is called, and hidden even when there is no GameManager to move on.
  SetPanel(complete_Panel, false);
  if (GameManager::Instance) GameManager::Instance->NextLevel();
}

}  // namespace cb
