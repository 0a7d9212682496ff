/*
 * Flips the setting switches and runs the start-over flow. Each toggle passes its Settings member
 * to Flip, which changes a copy, hands it to settings::Change and rewrites the labels from the
 * world's values. Starting over takes two steps: AskStartOver shows the confirmation, then
 * StartOver lets time run again and asks for scene 0, with the wipe as the load's callback.
 */
#include "flow/SettingsPanel.h"

#include "flow/GameSettings.h"
#include "flow/PauseMenu.h"
#include "platform/core/Log.h"
#include "platform/data/SceneManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/UIText.h"

namespace cb {

CB_DEFINE_COMPONENT(SettingsPanel)

void SettingsPanel::Reflect(TypeBuilder<SettingsPanel>& t) {
  t.Field("soundText", &SettingsPanel::soundText)
      .Field("musicText", &SettingsPanel::musicText)
      .Field("vibrationText", &SettingsPanel::vibrationText)
      .Field("batteryText", &SettingsPanel::batteryText)
      .Field("confirmPanel", &SettingsPanel::confirmPanel)
      .Method("ToggleSound", &SettingsPanel::ToggleSound)
      .Method("ToggleMusic", &SettingsPanel::ToggleMusic)
      .Method("ToggleVibration", &SettingsPanel::ToggleVibration)
      .Method("ToggleBatterySaver", &SettingsPanel::ToggleBatterySaver)
      .Method("AskStartOver", &SettingsPanel::AskStartOver)
      .Method("CancelStartOver", &SettingsPanel::CancelStartOver)
      .Method("StartOver", &SettingsPanel::StartOver);
}

// The std::string comes first because two char pointers cannot be added; the parentheses are
// needed because + binds tighter than ?:.
std::string SettingsPanel::Label(const char* what, bool on) { return std::string(what) + (on ? ": ON" : ": OFF"); }

namespace {
void SetLabel(const Ref<UIText>& label, const char* what, bool on) {
  if (UIText* t = label.Get()) t->SetText(SettingsPanel::Label(what, on));
}
}  // namespace

void SettingsPanel::Refresh() {
  const Settings& s = world().settings().values;
  SetLabel(soundText, "SOUND", s.sound);
  SetLabel(musicText, "MUSIC", s.music);
  SetLabel(vibrationText, "VIBRATION", s.vibration);
  SetLabel(batteryText, "BATTERY SAVER", s.batterySaver);
}

void SettingsPanel::OnEnable() {
  // A confirmation left open when the panel was closed must not show at the next opening.
  if (GameObject* c = confirmPanel.Get()) c->SetActive(false);
  Refresh();
}

// The pointer to member lets one body serve all four switches.
void SettingsPanel::Flip(bool Settings::*field) {
  // A copy, so that the world's values change only through settings::Change.
  Settings s = world().settings().values;
  s.*field = !(s.*field);
  settings::Change(world(), s);
  Refresh();
}

void SettingsPanel::ToggleSound() { Flip(&Settings::sound); }
void SettingsPanel::ToggleMusic() { Flip(&Settings::music); }
void SettingsPanel::ToggleVibration() { Flip(&Settings::vibration); }
void SettingsPanel::ToggleBatterySaver() { Flip(&Settings::batterySaver); }

void SettingsPanel::AskStartOver() {
  if (GameObject* c = confirmPanel.Get()) c->SetActive(true);
}

void SettingsPanel::CancelStartOver() {
  if (GameObject* c = confirmPanel.Get()) c->SetActive(false);
}

void SettingsPanel::StartOver() {
  CancelStartOver();
  // Game time runs again in the new start; the panels go with the old world.
  if (PauseMenu* menu = PauseMenu::Instance) menu->Resume();
  // The callback captures the World and not this, since the panel is gone by the time it runs. A
  // failed wipe is logged as a warning and nothing more.
  World& w = world();
  // Wiped once this world is gone (nothing it saves on its way out survives) and before the first
  // world wakes; the settings live in their own file and are kept.
  w.GetSystem<SceneManager>().LoadScene(0, [&w] {
    std::string error;
    if (!WipeProgress(w.store(), error)) Log::Warning("start over: " + error);
  });
}

}  // namespace cb
