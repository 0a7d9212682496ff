// WelcomeBack: what the rooms made while the game was closed. On the first frame every running
// passive income room gets the periods that fit into the time since the last save, capped at
// `MaxAwayHours` and at the room's capacity, and a "while you were away" panel shows the total. A
// clock set back gives nothing (never a negative amount); one set forward gives no more than the cap.
// The time is saved ("LastSaveTime", wall-clock seconds) every `saveInterval` seconds, when the game
// goes to the background and when the world closes, so the reference is the last save. The rooms are
// reached as IAwayEarner: service rooms only make something while a character uses them, so they are
// none and get nothing. A world without this component has no welcome-back earnings.
#pragma once

#include <cstdint>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/SingleInstance.h"

namespace cb {

class GameObject;
class UIText;

class WelcomeBack : public Component, public SingleInstance<WelcomeBack> {
  CB_COMPONENT(WelcomeBack, Component)
 public:
  // Wall-clock seconds since 1970; tests set their own clock (reset when a World is made).
  static std::int64_t (*Clock)();
  static std::int64_t SystemClock();
  static constexpr const char* LastSaveKEY = "LastSaveTime";

  float MaxAwayHours = 8.0f;
  float saveInterval = 5.0f;  // seconds of play between two saves of the time
  Ref<GameObject> panel;      // "WHILE YOU WERE AWAY", shown when something was made
  Ref<UIText> earnedText;     // "+37"
  Ref<UIText> awayText;       // "Away 2 h 05 min"
  int earned = 0;             // pick-ups made on the last start
  double awaySeconds = 0.0;   // time counted on the last start (after the cap)

  // Seconds counted for a return at `now` after a save at `saved`: 0 .. the cap.
  static double CountedSeconds(std::int64_t saved, std::int64_t now, float maxHours);
  static std::string AwayText(double seconds);  // "Away 2 h 05 min", "Away 10 min", "Away 45 s"

  void SaveNow();  // notes the time as the last save (not in a world the exit replaces at once)
  void Collect();  // the panel's button: hides it

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Arrive();
  bool arrived_ = false;
  bool passing_ = false;  // a world the exit replaces at once: it neither gives nor saves
  double nextSave_ = 0.0;
};

}  // namespace cb
