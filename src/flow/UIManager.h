// UIManager: the run's full-screen panels (start, completed, failed, busted), its four labels, and the
// handlers the panels' buttons call. The game manager and the player decide which panel shows.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/SingleInstance.h"

namespace cb {

class GameObject;
class PlayerCharacter;
class UIText;

class UIManager : public Component, public SingleInstance<UIManager> {
  CB_COMPONENT(UIManager, Component)
 public:

  Ref<GameObject> BustedPanel;
  Ref<GameObject> start_Panel;
  Ref<GameObject> complete_Panel;
  Ref<GameObject> fail_Panel;
  Ref<GameObject> FirstFinger, LastFinger, Line;  // tutorial pictures; nothing drives them
  Ref<UIText> t_LevelIndex;
  Ref<UIText> t_currentScore;
  Ref<UIText> t_FinalScore;
  Ref<UIText> t_Multiplicate;
  // What the player must know about the save (it cannot be kept, it was damaged, it is locked):
  // shown while the start panel is up, and for SaveNoticeSeconds when it comes during play.
  Ref<UIText> t_SaveNotice;
  Ref<GameObject> SaveNoticePanel;  // shown and hidden with the notice; none: the label's own object
  float SaveNoticeSeconds = 8.0f;
  bool onChanged = false;
  float time = 0.0f;
  Ref<PlayerCharacter> player;

 private:
  float noticeTime_ = 0.0f;  // seconds the notice has been shown outside the start panel

 public:

  // Display.
  void reSetLevelIndex();
  void HideAll();  // the busted panel only; the other panels are left as they are
  void SetScore(float score);
  void SetFinalScore(float score);
  void SetMultiplicator(float mult);
  void ShowBustedPanel();
  void ShowStart();
  void ShowFailed();
  void ShowCompleted();
  void ShowMinimapTreeView() {}

  // Button handlers.
  void _StartGame();  // starts the run: analytics start event and run flags, then the character moves
  void _GoOnGame();   // lets the character move without starting the run
  void _RestartButton();
  void _ContinueButton();
  void _LocalReset() {}

  void ShowSaveNotice(const std::string& text);

  void Awake() override;
  void Update() override;  // picks up the store's notices
  void OnDestroy() override;  // clears Instance when it is this manager

  // Texts shown by the labels.
  static std::string LevelText(int levelIndex);
  static std::string ScoreText(float score);
  static std::string MultiplicatorText(float mult);
};

}  // namespace cb
