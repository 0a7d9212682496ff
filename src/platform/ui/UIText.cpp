/*
 * Makes the label's text settings and two of its setters reachable by name through the type
 * builder; it holds no layout or drawing logic.
 */
#include "platform/ui/UIText.h"

namespace cb {

CB_DEFINE_COMPONENT(UIText)

void UIText::Reflect(TypeBuilder<UIText>& t) {
  t.Field("text", &UIText::text)
      .Field("fontSize", &UIText::fontSize)
      .Field("alignment", &UIText::alignment)
      .Field("wordWrap", &UIText::wordWrap)
      .Field("font", &UIText::font)
      .Method("SetText", &UIText::SetText)
      .Method("SetFontSize", &UIText::SetFontSize);
}

}  // namespace cb
