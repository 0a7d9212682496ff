// Where text sits in its box, and where a layout puts its children: one of nine spots.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

template <>
struct EnumInfo<TextAnchor> {
  static constexpr bool defined = true;
  static std::vector<std::pair<std::string, int>> Values() {
    return {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
            {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
            {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
  }
};

// 0, 0.5 or 1 across (left to right) and up (bottom to top).
inline Vec2 AnchorFraction(TextAnchor a) {
  const int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

}  // namespace cb
