// The HUD's engine side: the canvases in drawing order, world labels and bars, the layouts rebuilt
// each frame, and touches on widgets. It listens to the same finger events the game reads; a finger
// that goes down and up on a button clicks it on the up. IsPointerOverUI answers whether a point (or
// a finger) is on a widget that catches touches, so the game can ignore touches that start on a button.
//
// Sections: 1. queries  2. walking the HUD  3. membership (called by the components)
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/System.h"
#include "platform/scene/SystemOrder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LabelGrid.h"
#include "platform/ui/UIGeometry.h"

namespace cb {

class UIButton;
class VerticalLayoutGroup;
class WorldBar;
class WorldText;
struct Finger;

class UISystem : public System {
 public:
  explicit UISystem(World& world);
  ~UISystem() override;
  int Order() const override { return SystemOrder::UI; }

  // -- 1. Queries
  // Screen pixels, origin bottom-left.
  bool IsPointerOverUI(Vec2 screenPoint) const { return Raycast(screenPoint) != nullptr; }
  // Where the finger is now; false when that finger is not on the screen.
  bool IsPointerOverUI(int fingerIndex) const;
  // The topmost object under the point that catches touches (a raycast target graphic or a button),
  // or null.
  GameObject* Raycast(Vec2 screenPoint) const;

  // -- 2. Walking the HUD
  const std::vector<Canvas*>& canvases() const { return canvases_; }  // drawing order: bottom first
  const std::vector<WorldText*>& worldTexts() const { return worldTexts_; }
  const std::vector<WorldBar*>& worldBars() const { return worldBars_; }
  // The same labels and bars filed by where they stand, for finding those near the screen.
  LabelGrid& labelGrid() { return labelGrid_; }
  // Calls fn(GameObject&, const UINodeGeometry&) for the canvas and every active object below it in
  // drawing order: a parent before its children, earlier siblings before later ones.
  template <class F>
  static void ForEachNode(const Canvas& canvas, F&& fn);
  // The object holds an active canvas of its own: it is drawn (and hit) above the canvas it sits in,
  // not as part of it.
  static bool IsOwnCanvas(const GameObject& g);
  void RebuildLayouts();

  void AfterUpdate(float deltaTime) override;

  // Fires when a finger's tap clicks a button (before its onClick runs): the game's click sound.
  Event<> onButtonClicked;

  // -- 3. Membership
  void Join(Canvas& c);
  void Leave(Canvas& c);
  void Join(VerticalLayoutGroup& g);
  void Leave(VerticalLayoutGroup& g);
  void Join(WorldText& t);
  void Leave(WorldText& t);
  void Join(WorldBar& b);
  void Leave(WorldBar& b);

 private:
  struct Press {
    int finger;
    Ref<UIButton> button;
  };
  void OnFingerDown(const Finger& f);
  void OnFingerUp(const Finger& f);
  void SortCanvases();
  template <class F>
  static void Walk(const GameObject& g, const UINodeGeometry& geometry, F& fn);

  std::vector<Canvas*> canvases_;
  std::vector<VerticalLayoutGroup*> layouts_;
  std::vector<WorldText*> worldTexts_;
  std::vector<WorldBar*> worldBars_;
  LabelGrid labelGrid_;
  std::vector<Press> presses_;
  EventHandle downHandle_, upHandle_;
};

template <class F>
void UISystem::Walk(const GameObject& g, const UINodeGeometry& geometry, F& fn) {
  fn(const_cast<GameObject&>(g), geometry);
  for (const Transform* child : g.transform().children()) {
    const GameObject& c = child->gameObject();
    if (!c.activeInHierarchy()) continue;
    if (IsOwnCanvas(c)) continue;
    Walk(c, ChildGeometry(geometry, c), fn);
  }
}

template <class F>
void UISystem::ForEachNode(const Canvas& canvas, F&& fn) {
  Walk(canvas.gameObject(), canvas.rootGeometry(), fn);
}

}  // namespace cb
