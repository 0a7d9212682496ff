// A HUD picture: a sprite (or a plain rectangle of `color`), optionally drawn only in part to show
// progress: a Filled image shows `fillAmount` (0..1) of itself, growing from `fillOrigin` along
// `fillMethod` (Horizontal: 0 from the left, 1 from the right; Vertical: 0 from the bottom, 1 from the
// top; Radial360: a sweep from the top, clockwise unless `fillClockwise` is off).
#pragma once

#include <string>

#include "platform/ui/UIGraphic.h"

namespace cb {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumInfo<ImageType> {
  static constexpr bool defined = true;
  static std::vector<std::pair<std::string, int>> Values() { return {{"Simple", 0}, {"Filled", 1}}; }
};
template <>
struct EnumInfo<FillMethod> {
  static constexpr bool defined = true;
  static std::vector<std::pair<std::string, int>> Values() {
    return {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}};
  }
};

class UIImage : public UIGraphic {
  CB_COMPONENT(UIImage, UIGraphic)
 public:
  std::string sprite;  // sprite name; empty draws a plain rectangle
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1.0f;  // games may write any value; it is drawn clamped to 0..1
  bool preserveAspect = false;

  float drawnFill() const;  // what the renderer shows: 1 for Simple, else fillAmount in 0..1
  void SetFillAmount(float amount) { fillAmount = amount; }
  void SetSprite(const std::string& name) { sprite = name; }
};

}  // namespace cb
