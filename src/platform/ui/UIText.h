// A text label: the string, its size in points, colour and where it sits in its rectangle. Drawn by
// the renderer with the game's font; it does not catch touches unless `raycastTarget` is set.
#pragma once

#include <string>

#include "platform/ui/TextAnchor.h"
#include "platform/ui/UIGraphic.h"

namespace cb {

class UIText : public UIGraphic {
  CB_COMPONENT(UIText, UIGraphic)
 public:
  UIText() { raycastTarget = false; }

  std::string text;
  float fontSize = 36.0f;  // points (the height of a line)
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wordWrap = false;   // wrap at the rectangle's width; otherwise lines run past it
  std::string font;        // empty: the game's default font

  const std::string& GetText() const { return text; }
  void SetText(const std::string& value) { text = value; }
  void SetFontSize(float points) { fontSize = points; }
};

}  // namespace cb
