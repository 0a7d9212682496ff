// The built-in meshes a renderer draws: every one fits the unit cube centred on the origin (a box of
// edge 1, a sphere of diameter 1, capsule/cylinder/cone of height 1 along +Y, a plane of 1 x 1 in XZ, a
// wedge: a flat triangle in XZ with its tip at z -0.5 and its far edge 1 wide at z +0.5, facing up).
#pragma once

#include "platform/scene/TypeInfo.h"

namespace cb {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane, Cone, Wedge };

template <>
struct EnumInfo<PrimitiveShape> {
  static constexpr bool defined = true;
  static std::vector<std::pair<std::string, int>> Values() {
    return {{"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4}, {"Cone", 5}, {"Wedge", 6}};
  }
};

}  // namespace cb
