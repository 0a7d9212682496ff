/*
 * Builds a row of pips to a requested count and lights the first few. Initialize adds or removes
 * children, refills progressBarPropUIs and spaces the row; SetActivate only walks that list, so
 * Initialize has to run first for the lights to match the row.
 */
#include "stations/ProgressBarsHandlersUI.h"

#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"
#include "stations/ProgressBarPropUI.h"

namespace cb {

CB_DEFINE_COMPONENT(ProgressBarsHandlersUI)

void ProgressBarsHandlersUI::Reflect(TypeBuilder<ProgressBarsHandlersUI>& t) {
  t.Field("progressBarPropUI", &ProgressBarsHandlersUI::progressBarPropUI)
      .Field("progressBarPropUIs", &ProgressBarsHandlersUI::progressBarPropUIs)
      .Field("pipSpacing", &ProgressBarsHandlersUI::pipSpacing)
      .Method("Initialize", &ProgressBarsHandlersUI::Initialize)
      .Method("SetActivate", &ProgressBarsHandlersUI::SetActivate);
}

// Refills the list from the direct children in their order, so a pip's index, and with it the
// level it stands for, follows sibling order.
void ProgressBarsHandlersUI::Gather() {
  progressBarPropUIs.clear();
  for (Transform* child : transform().children()) {
    if (child->gameObject().isDestroyed()) continue;  // removed this frame, gone at its end
    if (ProgressBarPropUI* pip = child->gameObject().GetComponent<ProgressBarPropUI>()) progressBarPropUIs.emplace_back(pip);
  }
}

void ProgressBarsHandlersUI::Initialize(int count) {
  if (count < 0) count = 0;
  Gather();
  const int have = static_cast<int>(progressBarPropUIs.size());
  // Surplus pips go from the front: with 5 present and 3 wanted, pips 0 and 1 are destroyed. With
  // too few the bound is negative and nothing is removed.
  for (int i = 0; i < have - count; ++i) world().Destroy(progressBarPropUIs[static_cast<std::size_t>(i)]->gameObject());
  if (const ProgressBarPropUI* pip = progressBarPropUI.Get())
    for (int i = have; i < count; ++i) {
      ProgressBarPropUI& made = world().Instantiate(*pip, &transform());
      made.transform().SetLocalRotation(math::Identity());
    }
  // Gathered again because the list still holds the pips just destroyed and lacks the new ones.
  Gather();
  if (pipSpacing == 0.0f || progressBarPropUIs.empty()) return;
  // The first centre lies half the row's length left of the middle: 4 pips at spacing 10 run from
  // -15 to 15.
  const float first = -0.5f * pipSpacing * static_cast<float>(progressBarPropUIs.size() - 1);
  for (std::size_t i = 0; i < progressBarPropUIs.size(); ++i) {
    ProgressBarPropUI* pip = progressBarPropUIs[i].Get();
    const float x = first + pipSpacing * static_cast<float>(i);
    if (RectTransform* rt = pip->gameObject().GetComponent<RectTransform>()) rt->anchoredPosition = Vec2(x, rt->anchoredPosition.y);
    else pip->transform().SetLocalPosition(Vec3(x, pip->transform().localPosition().y, 0.0f));
  }
}

void ProgressBarsHandlersUI::SetActivate(int level) {
  for (std::size_t i = 0; i < progressBarPropUIs.size(); ++i)
    if (ProgressBarPropUI* pip = progressBarPropUIs[i].Get()) pip->ActiveState(static_cast<int>(i) < level);
}

}  // namespace cb
