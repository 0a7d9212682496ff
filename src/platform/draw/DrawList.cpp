/*
 * Sizes, empties and appends to one frame's draw arrays. Text draws address their characters by
 * offset, so the shared arena may grow while they exist.
 */
#include "platform/draw/DrawList.h"

namespace cb::render {

void DrawList::Reserve(std::size_t meshCount, std::size_t quadCount, std::size_t textCount, std::size_t textChars) {
  meshes.reserve(meshCount);
  shadows.reserve(meshCount);
  worldQuads.reserve(quadCount);
  hudQuads.reserve(quadCount);
  worldTexts.reserve(textCount);
  hudTexts.reserve(textCount);
  text.reserve(textChars);
}

// Camera matrices, light and screen size keep their values from the frame before.
void DrawList::Clear() {
  meshes.clear();
  shadows.clear();
  worldQuads.clear();
  worldTexts.clear();
  hudQuads.clear();
  hudTexts.clear();
  text.clear();
  hasCamera = false;
  meshesCulled = 0;
  nextOrder = 0;
}

// The reference dies when `into` next grows, so set its fields before adding another.
TextDraw& DrawList::AddText(std::vector<TextDraw>& into, std::string_view s) {
  TextDraw& t = into.emplace_back();
  t.first = static_cast<std::uint32_t>(text.size());
  t.count = static_cast<std::uint32_t>(s.size());
  text.insert(text.end(), s.begin(), s.end());
  return t;
}

}  // namespace cb::render
