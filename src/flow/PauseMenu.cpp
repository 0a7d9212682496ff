/*
 * Switches three objects and the world's time scale together. Pause, Resume and OpenSettings each
 * show one of the pause panel, the settings panel and the buttons, hide the other two, and leave
 * the time scale to Hold. CloseSettings goes on to Pause or Resume by the flag that OpenSettings
 * left.
 */
#include "flow/PauseMenu.h"

#include "flow/WelcomeBack.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(PauseMenu)

void PauseMenu::Reflect(TypeBuilder<PauseMenu>& t) {
  t.Field("pausePanel", &PauseMenu::pausePanel)
      .Field("settingsPanel", &PauseMenu::settingsPanel)
      .Field("buttons", &PauseMenu::buttons)
      .Field("isPaused", &PauseMenu::isPaused)
      .Method("Pause", &PauseMenu::Pause)
      .Method("Resume", &PauseMenu::Resume)
      .Method("OpenSettings", &PauseMenu::OpenSettings)
      .Method("CloseSettings", &PauseMenu::CloseSettings);
}

namespace {
void Show(const Ref<GameObject>& g, bool on) {
  if (GameObject* o = g.Get()) o->SetActive(on);
}
}  // namespace

void PauseMenu::Awake() {
  ClaimInstance();
  // The handler captures this, so OnDestroy has to remove it.
  appPause_ = world().onApplicationPause.Add([this](bool paused) { OnApplicationPause(paused); });
}

void PauseMenu::OnDestroy() {
  world().onApplicationPause.Remove(appPause_);
  // A pause must not outlive its menu: the next world would start frozen.
  if (isPaused && !world().tearingDown()) world().time().timeScale = timeScaleBefore;
  isPaused = false;
  ReleaseInstance();
}

// Acts only on a change of state: a second Hold(true) would otherwise save the scale 0 as the one
// to restore. Paused in slow motion at 0.25, it saves 0.25 and gives that back on release.
void PauseMenu::Hold(bool hold) {
  Time& time = world().time();
  if (hold && !isPaused) {
    timeScaleBefore = time.timeScale;
    time.timeScale = 0.0f;
    isPaused = true;
  } else if (!hold && isPaused) {
    time.timeScale = timeScaleBefore;
    isPaused = false;
  }
}

void PauseMenu::Pause() {
  Hold(true);
  Show(settingsPanel, false);
  Show(buttons, false);
  Show(pausePanel, true);
  settingsFromPause = false;
}

void PauseMenu::Resume() {
  Show(pausePanel, false);
  Show(settingsPanel, false);
  Show(buttons, true);
  settingsFromPause = false;
  Hold(false);
}

void PauseMenu::OpenSettings() {
  const GameObject* panel = pausePanel.Get();
  // Read before the pause panel is hidden below, or it would always come out false.
  settingsFromPause = panel && panel->activeSelf();
  Hold(true);
  Show(pausePanel, false);
  Show(buttons, false);
  Show(settingsPanel, true);
}

void PauseMenu::CloseSettings() {
  if (settingsFromPause) {
    Pause();
  } else {
    Resume();
  }
}

void PauseMenu::OnApplicationPause(bool paused) {
  if (!paused) return;  // the pause panel is already up: the player resumes when ready
  // The time goes into the store before EndFrame, so that this save includes it.
  if (WelcomeBack* away = WelcomeBack::Instance) away->SaveNow();
  world().store().EndFrame();  // saved now: the app may never come back
  if (GameObject* panel = settingsPanel.Get(); panel && panel->activeSelf()) return;  // stays in the settings
  Pause();
}

}  // namespace cb
