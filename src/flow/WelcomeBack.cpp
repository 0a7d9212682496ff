#include "flow/WelcomeBack.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "flow/GameSounds.h"
#include "flow/NextLevel.h"
#include "game/Interfaces.h"
#include "platform/core/Log.h"
#include "platform/core/Statics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/UIText.h"

namespace cb {

std::int64_t (*WelcomeBack::Clock)() = &WelcomeBack::SystemClock;

CB_ON_WORLD_RESET([] { WelcomeBack::Clock = &WelcomeBack::SystemClock; });

CB_DEFINE_COMPONENT(WelcomeBack)

void WelcomeBack::Reflect(TypeBuilder<WelcomeBack>& t) {
  t.Field("MaxAwayHours", &WelcomeBack::MaxAwayHours)
      .Field("saveInterval", &WelcomeBack::saveInterval)
      .Field("panel", &WelcomeBack::panel)
      .Field("earnedText", &WelcomeBack::earnedText)
      .Field("awayText", &WelcomeBack::awayText)
      .Method("Collect", &WelcomeBack::Collect)
      .Method("SaveNow", &WelcomeBack::SaveNow);
}

std::int64_t WelcomeBack::SystemClock() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double WelcomeBack::CountedSeconds(std::int64_t saved, std::int64_t now, float maxHours) {
  if (saved <= 0 || now <= saved) return 0.0;  // nothing saved yet, or the clock went back
  const double cap = std::max(0.0, static_cast<double>(maxHours) * 3600.0);
  return std::min(static_cast<double>(now - saved), cap);
}

std::string WelcomeBack::AwayText(double seconds) {
  const long minutes = static_cast<long>(seconds / 60.0);
  char text[48];
  if (minutes >= 60)
    std::snprintf(text, sizeof text, "Away %ld h %02ld min", minutes / 60, minutes % 60);
  else if (minutes >= 1)
    std::snprintf(text, sizeof text, "Away %ld min", minutes);
  else  // a short break still earns something: say how short rather than "0 min"
    std::snprintf(text, sizeof text, "Away %ld s", static_cast<long>(std::max(0.0, seconds)));
  return text;
}

void WelcomeBack::Awake() { ClaimInstance(); }

void WelcomeBack::OnDestroy() {
  SaveNow();  // quitting or leaving the world counts as a save
  ReleaseInstance();
}

void WelcomeBack::SaveNow() {
  if (passing_) return;
  world().store().SetString(LastSaveKEY, std::to_string(Clock()));
}

void WelcomeBack::Collect() {
  if (GameObject* p = panel.Get()) p->SetActive(false);
}

void WelcomeBack::Update() {
  const double now = world().time().unscaledTime;
  if (!arrived_) {
    arrived_ = true;
    Arrive();
    nextSave_ = now + saveInterval;
    return;
  }
  if (now >= nextSave_) {
    SaveNow();
    nextSave_ = now + std::max(0.5f, saveInterval);
  }
}

// After every room's first frame, so each knows what its stack holds.
void WelcomeBack::Arrive() {
  Store& store = world().store();
  // A world of the build list that is not the one saved is only passing: its exit loads the saved
  // world at once, and that world's rooms are the ones owed the time away.
  // Nor does it save the time: that would count the time away as already given.
  const Scene* scene = gameObject().scene();
  const int playing = scene ? scene->buildIndex() : -1;
  if (playing >= 0 && store.HasKey(NextLevel::WORLD_SAVEKEY) && store.GetInt(NextLevel::WORLD_SAVEKEY) != playing) {
    passing_ = true;
    return;
  }
  const std::string saved = store.GetString(LastSaveKEY, "");
  std::int64_t savedAt = 0;
  if (!saved.empty()) {
    char* end = nullptr;
    savedAt = std::strtoll(saved.c_str(), &end, 10);
    if (!end || *end != '\0' || savedAt < 0) {
      Log::Warning(std::string("welcome back: saved ") + LastSaveKEY + " '" + saved + "' is not a time; nothing is counted");
      savedAt = 0;
    }
  }
  awaySeconds = CountedSeconds(savedAt, Clock(), MaxAwayHours);
  earned = 0;
  if (awaySeconds > 0.0) {
    for (IAwayEarner* room : world().FindObjectsOfType<IAwayEarner>()) earned += room->EarnAway(awaySeconds);
  }
  SaveNow();  // counted once: a second start right away gets nothing again
  if (earned <= 0) return;
  if (UIText* t = earnedText.Get()) t->SetText("+" + std::to_string(earned));
  if (UIText* t = awayText.Get()) t->SetText(AwayText(awaySeconds));
  if (GameObject* p = panel.Get()) p->SetActive(true);
  sounds::Play(world(), Sfx::Welcome);
  const std::string where = scene ? scene->name() : std::string("the world");
  Log::Info("welcome back to " + where + ": " + std::to_string(earned) + " made in " +
            std::to_string(static_cast<long>(awaySeconds)) + " s away");
}

}  // namespace cb
