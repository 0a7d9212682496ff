// The easing choices a level designer picks by name. The formulas live with the tweens.
#pragma once

#include <string_view>

namespace cb {

enum class Ease {
  Unset,  // the tween's default (out-quad)
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
  Flash, InFlash, OutFlash, InOutFlash,
  COUNT
};

const char* EaseName(Ease e);                       // "OutQuad"
bool EaseFromName(std::string_view name, Ease& out);  // false when unknown

}  // namespace cb
