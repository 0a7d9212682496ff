/*
 * Turns a view-projection matrix into six inward planes and tests axis-aligned boxes against them.
 */
#include "platform/visual/ViewVolume.h"

#include <algorithm>
#include <cmath>

#include "platform/visual/Camera.h"

namespace cb {

ViewVolume ViewVolume::Of(const Mat4& viewProjection) {
  // The sides from the rows of view-projection.
  const Mat4 t = glm::transpose(viewProjection);
  ViewVolume v;
  // After the transpose t[i] is row i, so clip space's -w <= x becomes row 3 + row 0 >= 0. The
  // planes stay unnormalised; Outside only compares values of the same scale.
  v.planes[0] = t[3] + t[0];
  v.planes[1] = t[3] - t[0];
  v.planes[2] = t[3] + t[1];
  v.planes[3] = t[3] - t[1];
  v.planes[4] = t[3] + t[2];
  v.planes[5] = t[3] - t[2];
  return v;
}

ViewVolume ViewVolume::Of(const Camera& camera) { return Of(camera.projectionMatrix() * camera.viewMatrix()); }

bool ViewVolume::Outside(const Vec3& c, const Vec3& half) const {
  for (const Vec4& p : planes) {
    // The box's half extent along the plane normal, in that plane's scale. Normal (1, 0, 0), w 5
    // and half.x 1 give reach 1; a centre at x = -6.5 yields -1.5 < -1, so the box is outside.
    const float reach = half.x * std::abs(p.x) + half.y * std::abs(p.y) + half.z * std::abs(p.z);
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -reach) return true;
  }
  // No single plane excludes the box; near a corner of the view it may still be invisible.
  return false;
}

bool ViewVolume::OutOfSight(const Vec3& c, const Vec3& half, float groundY) const {
  // Centre y 3, half height 1 and floor 0 give low 0 and high 4, a box of centre 2 and half height
  // 2. The min keeps a box already reaching below the floor unchanged.
  const float low = std::min(c.y - half.y, groundY), high = c.y + half.y;
  return Outside(Vec3(c.x, 0.5f * (low + high), c.z), Vec3(half.x, 0.5f * (high - low), half.z));
}

}  // namespace cb
