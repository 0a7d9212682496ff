// What a camera sees: the six sides of its view as planes, and the test the draw list makes of a world
// box (centre and half size) against them. A box wholly outside is not drawn; one whose stretch down
// to the floor is outside too casts no blob shadow that the view could show.
#pragma once

#include "platform/core/Math.h"

namespace cb {

class Camera;

struct ViewVolume {
  Vec4 planes[6];  // left, right, bottom, top, near, far; normals inward: dot(xyz, p) + w >= 0 inside

  // The view of projection * view (world to clip space, OpenGL depth range).
  static ViewVolume Of(const Mat4& viewProjection);
  static ViewVolume Of(const Camera& camera);  // at the world's screen size now

  bool Outside(const Vec3& center, const Vec3& half) const;
  // Outside, and so is the box stretched down to the floor at `groundY` where its shadow lies.
  bool OutOfSight(const Vec3& center, const Vec3& half, float groundY) const;
};

}  // namespace cb
