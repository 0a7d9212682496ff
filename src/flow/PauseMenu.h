// PauseMenu: the HUD's pause button and panel, and the gear button's settings panel. Pausing stops
// game time (the time scale is held at 0, so movement, payments, rooms and tweens stand still) while
// the HUD still takes taps. When the app goes to the background the game notes the time for the
// welcome-back earnings, pauses, and shows the pause panel on return.
#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/SingleInstance.h"

namespace cb {

class GameObject;

class PauseMenu : public Component, public SingleInstance<PauseMenu> {
  CB_COMPONENT(PauseMenu, Component)
 public:

  Ref<GameObject> pausePanel;     // RESUME and SETTINGS
  Ref<GameObject> settingsPanel;  // the settings (a SettingsPanel)
  Ref<GameObject> buttons;        // the pause and gear buttons, hidden while a panel shows
  bool isPaused = false;
  float timeScaleBefore = 1.0f;   // restored on resume
  bool settingsFromPause = false; // closing the settings goes back to the pause panel

  void Pause();          // stops game time and shows the pause panel
  void Resume();         // hides the panels; game time runs again
  void OpenSettings();   // the gear (or the pause panel's SETTINGS): time stands while it shows
  void CloseSettings();  // back to the pause panel when opened from it, else resumes
  // Game time held (or let go) without showing a panel.
  void Hold(bool hold);

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnApplicationPause(bool paused);
  EventHandle appPause_;
};

}  // namespace cb
