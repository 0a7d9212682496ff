// Score pop-ups: the text, the time from showing to reporting, and a manager without a target.
#include <gtest/gtest.h>

#include "coins/ScoreManager.h"
#include "game/Interfaces.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIText.h"

namespace cb {
namespace {

constexpr float DT = 1.0f / 60.0f;

// Keeps the reported scores in order of arrival, so a test can check sequence as well as values.
struct Tally : ScoreReciever {
  std::vector<int> got;
  void OnRecieveScore(int score) override { got.push_back(score); }
};

struct ScoreHud {
  World world;
  ScoreManager* scores = nullptr;
  RectTransform* parent = nullptr;

  // Without a target, toAnimation is left unset; the rest of the HUD is the same.
  explicit ScoreHud(bool withTarget = true) {
    world.touch().SetScreenSize({1080.0f, 1920.0f});
    GameObject& label = world.CreateObject("popup", nullptr, &world.templateStore());
    label.AddComponent<RectTransform>();
    UIText* text = label.AddComponent<UIText>();
    world.BeginConstruction();
    GameObject& hud = world.CreateObject("HUD");
    hud.AddComponent<Canvas>();
    parent = world.CreateObject("scores", &hud.transform()).AddComponent<RectTransform>();
    RectTransform* target = world.CreateObject("target", &hud.transform()).AddComponent<RectTransform>();
    target->anchorMin = target->anchorMax = Vec2(0.9f, 0.95f);
    scores = hud.AddComponent<ScoreManager>();
    scores->uiScore = text;
    scores->uiScoreParent = &parent->transform();
    if (withTarget) scores->toAnimation = &target->transform();
    world.EndConstruction();
    world.Step(DT);
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (Transform* c : parent->transform().children())
      if (!c->gameObject().isDestroyed()) out.push_back(c->gameObject().GetComponent<UIText>()->GetText());
    return out;
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / DT + 0.5f); ++i) world.Step(DT);
  }
};

// The number shown and the number reported are separate arguments: the first pop-up reads "+5" but
// reports 42.
TEST(ScoreManager, APopUpShowsPlusTheCountAndReportsWhenItArrives) {
  ScoreHud h;
  Tally tally;
  h.scores->AddScore(Vec3(0.0f), 5, &tally, 42);
  h.scores->AddScore(Vec3(0.0f), 0, &tally, 43);
  h.scores->AddScore(Vec3(0.0f), -3, &tally, 44);
  // The plus is put in front whatever the sign, so -3 reads "+-3".
  EXPECT_EQ(h.Texts(), (std::vector<std::string>{"+5", "+0", "+-3"}));
  // The checks at 1.45 s and 1.55 s enclose the arrival; the labels are gone by 1.65 s.
  h.Seconds(1.45f);
  EXPECT_TRUE(tally.got.empty());
  h.Seconds(0.1f);
  EXPECT_EQ(tally.got, (std::vector<int>{42, 43, 44}));
  h.Seconds(0.1f);
  EXPECT_TRUE(h.Texts().empty());
}

TEST(ScoreManager, WithoutATargetNothingIsShownOrReported) {
  ScoreHud h(false);
  Tally tally;
  h.scores->AddScore(Vec3(0.0f), 5, &tally, 1);
  // About twice the time a pop-up with a target needs to report.
  h.Seconds(3.0f);
  EXPECT_TRUE(h.Texts().empty());
  EXPECT_TRUE(tally.got.empty());
}

}  // namespace
}  // namespace cb
