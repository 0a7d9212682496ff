// SettingsPanel: the settings from the gear button. Each switch flips one setting, puts it into
// effect and writes the settings file at once; its label reads "SOUND: ON" / "SOUND: OFF".
// START OVER asks first; confirmed, it wipes the saved progress (the settings stay) and plays the
// first world from the beginning.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace cb {

class GameObject;
class UIText;
struct Settings;

class SettingsPanel : public Component {
  CB_COMPONENT(SettingsPanel, Component)
 public:
  Ref<UIText> soundText;
  Ref<UIText> musicText;
  Ref<UIText> vibrationText;
  Ref<UIText> batteryText;
  Ref<GameObject> confirmPanel;  // "Start over?" with YES and NO

  void ToggleSound();
  void ToggleMusic();
  void ToggleVibration();
  void ToggleBatterySaver();
  void AskStartOver();     // shows the confirmation
  void CancelStartOver();  // hides it
  void StartOver();        // wipes the progress and loads the first world

  void Refresh();  // the labels from the settings
  void OnEnable() override;

  static std::string Label(const char* what, bool on);  // "SOUND: ON"

 private:
  void Flip(bool Settings::*field);
};

}  // namespace cb
