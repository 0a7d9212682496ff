// GroundColumn: the key of the square column of the ground plane (x, z) a point stands in, for the
// grids that file what stands in the world by where it stands (renderers, world labels).
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/core/Math.h"

namespace cb {

// Columns are `size` world units a side. A point far out of reach (flung away, a NaN) is keyed to the
// origin's column: the column's box still holds it, so it is never lost from a grid.
inline std::uint64_t GroundColumnKey(const Vec3& p, float size) {
  const Vec3 key = std::abs(p.x) < 1e7f && std::abs(p.z) < 1e7f ? p : Vec3(0.0f);
  const auto ix = static_cast<std::int32_t>(std::floor(key.x / size));
  const auto iz = static_cast<std::int32_t>(std::floor(key.z / size));
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(ix)) << 32) | static_cast<std::uint32_t>(iz);
}

}  // namespace cb
