// ProgressBarsHandlersUI: a row of level pips under this object, one per level of an upgrade, the
// first `level` of them lit. Works on the HUD (pips with a RectTransform) and in the world.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace cb {

class ProgressBarPropUI;

class ProgressBarsHandlersUI : public Component {
  CB_COMPONENT(ProgressBarsHandlersUI, Component)
 public:
  Ref<ProgressBarPropUI> progressBarPropUI;          // the pip template
  std::vector<Ref<ProgressBarPropUI>> progressBarPropUIs;  // the pips now under this object
  // Distance between the centres of neighbouring pips, laid out in a row centred on this object
  // (screen points for HUD pips, world units along local x otherwise); 0 leaves the pips where they are.
  float pipSpacing = 0.0f;

  void Initialize(int count);  // makes or removes pips until there are `count`
  void SetActivate(int level);  // pip i is lit exactly when i < level

 private:
  void Gather();
};

}  // namespace cb
