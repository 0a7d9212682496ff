#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/scene/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGraphic.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "platform/ui/WorldBar.h"
#include "platform/ui/WorldText.h"

namespace cb {

UISystem::UISystem(World& world) : System(world) {
  canvases_.reserve(8);
  layouts_.reserve(16);
  worldTexts_.reserve(128);
  worldBars_.reserve(64);
  presses_.reserve(10);
  downHandle_ = world.touch().onFingerDown.Add([this](const Finger& f) { OnFingerDown(f); });
  upHandle_ = world.touch().onFingerUp.Add([this](const Finger& f) { OnFingerUp(f); });
}

UISystem::~UISystem() {
  world().touch().onFingerDown.Remove(downHandle_);
  world().touch().onFingerUp.Remove(upHandle_);
}

// ---------------------------------------------------------------------------------------------
// Queries

bool UISystem::IsOwnCanvas(const GameObject& g) {
  const Canvas* c = g.GetComponent<Canvas>();
  return c && c->isActiveAndEnabled();
}

namespace {

// Catches touches: a graphic marked as a raycast target, or a button.
bool Catches(const GameObject& g) {
  for (const auto& c : g.components()) {
    if (!c->isActiveAndEnabled() || c->isDestroyed()) continue;
    if (const auto* graphic = dynamic_cast<const UIGraphic*>(c.get())) {
      if (graphic->raycastTarget) return true;
    } else if (dynamic_cast<const UIButton*>(c.get())) {
      return true;
    }
  }
  return false;
}

// The topmost catching object under `p` in this subtree: later children are drawn over earlier ones
// and children over their parent, so they are tried in the reverse of drawing order.
const GameObject* Hit(const GameObject& g, const UINodeGeometry& geometry, Vec2 p) {
  const auto& children = g.transform().children();
  for (std::size_t i = children.size(); i-- > 0;) {
    const GameObject& c = children[i]->gameObject();
    if (!c.activeInHierarchy() || UISystem::IsOwnCanvas(c)) continue;
    if (const GameObject* h = Hit(c, ChildGeometry(geometry, c), p)) return h;
  }
  return Catches(g) && geometry.ContainsScreenPoint(p) ? &g : nullptr;
}

UIButton* ButtonOf(GameObject* hit) {
  if (!hit) return nullptr;
  UIButton* b = hit->GetComponentInParent<UIButton>();
  return b && b->isActiveAndEnabled() ? b : nullptr;
}

}  // namespace

GameObject* UISystem::Raycast(Vec2 screenPoint) const {
  for (std::size_t i = canvases_.size(); i-- > 0;) {
    const Canvas& c = *canvases_[i];
    if (const GameObject* h = Hit(c.gameObject(), c.rootGeometry(), screenPoint)) return const_cast<GameObject*>(h);
  }
  return nullptr;
}

bool UISystem::IsPointerOverUI(int fingerIndex) const {
  const Finger* f = world().touch().FindFinger(fingerIndex);
  return f && IsPointerOverUI(f->screenPosition);
}

// ---------------------------------------------------------------------------------------------
// Touches: a press starts where a finger goes down on a button; the click comes when that finger
// lifts over the same button.

void UISystem::OnFingerDown(const Finger& f) {
  UIButton* b = ButtonOf(Raycast(f.screenPosition));
  if (!b) return;
  presses_.push_back(Press{f.index, Ref<UIButton>(b)});
  ++b->pressCount_;
}

void UISystem::OnFingerUp(const Finger& f) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.finger == f.index; });
  if (it == presses_.end()) return;
  UIButton* b = it->button.Get();
  presses_.erase(it);
  if (!b) return;
  b->pressCount_ = std::max(0, b->pressCount_ - 1);
  if (ButtonOf(Raycast(f.screenPosition)) == b && b->interactable && b->isActiveAndEnabled()) {
    onButtonClicked.Invoke();
    b->Click();
  }
}

// ---------------------------------------------------------------------------------------------
// Each frame

void UISystem::AfterUpdate(float) {
  SortCanvases();
  RebuildLayouts();
  // A held button looks pressed only while its finger is still over it.
  for (const Press& p : presses_)
    if (UIButton* b = p.button.Get()) b->pressCount_ = 0;
  for (const Press& p : presses_) {
    UIButton* b = p.button.Get();
    const Finger* f = world().touch().FindFinger(p.finger);
    if (b && f && ButtonOf(Raycast(f->screenPosition)) == b) ++b->pressCount_;
  }
}

void UISystem::RebuildLayouts() {
  for (std::size_t i = 0; i < layouts_.size(); ++i) layouts_[i]->Rebuild();
}

void UISystem::SortCanvases() {
  // Insertion sort: stable, no allocation, and the list is nearly always sorted already.
  for (std::size_t i = 1; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    std::size_t j = i;
    for (; j > 0 && canvases_[j - 1]->sortingOrder > c->sortingOrder; --j) canvases_[j] = canvases_[j - 1];
    canvases_[j] = c;
  }
}

// ---------------------------------------------------------------------------------------------
// Membership

void UISystem::Join(Canvas& c) {
  canvases_.push_back(&c);
  SortCanvases();
}
void UISystem::Leave(Canvas& c) { std::erase(canvases_, &c); }
void UISystem::Join(VerticalLayoutGroup& g) { layouts_.push_back(&g); }
void UISystem::Leave(VerticalLayoutGroup& g) { std::erase(layouts_, &g); }
void UISystem::Join(WorldText& t) {
  worldTexts_.push_back(&t);
  labelGrid_.Add(t);
}
void UISystem::Leave(WorldText& t) {
  std::erase(worldTexts_, &t);
  labelGrid_.Remove(t);
}
void UISystem::Join(WorldBar& b) {
  worldBars_.push_back(&b);
  labelGrid_.Add(b);
}
void UISystem::Leave(WorldBar& b) {
  std::erase(worldBars_, &b);
  labelGrid_.Remove(b);
}

}  // namespace cb
