// The built-in meshes: closed where they should be, facing outward, filling the unit cube.
#include <gtest/gtest.h>

#include "platform/draw/PrimitiveMesh.h"

namespace cb::render {
namespace {

TEST(PrimitiveMesh, EveryShapeFillsTheUnitCubeWithOutwardTriangles) {
  struct Case {
    Shape shape;
    const char* what;
    Vec3 extent;  // half size expected
  };
  const Case cases[] = {
      {Shape::Box, "box", Vec3(0.5f)},          {Shape::Sphere, "sphere", Vec3(0.5f)},
      {Shape::Cylinder, "cylinder", Vec3(0.5f)}, {Shape::Plane, "plane", {0.5f, 0.0f, 0.5f}},
      {Shape::Cone, "cone", Vec3(0.5f)},         {Shape::Wedge, "wedge", {0.5f, 0.0f, 0.5f}},
  };
  for (const Case& c : cases) {
    const MeshData m = BuildPrimitive(c.shape);
    ASSERT_FALSE(m.indices.empty()) << c.what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << c.what;
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.what;
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(hi[k], c.extent[k], 1e-4f) << c.what << " axis " << k;
      EXPECT_NEAR(lo[k], -c.extent[k], 1e-4f) << c.what << " axis " << k;
    }
    // Each non-degenerate triangle winds counter-clockwise seen from the side its normals face, in the
    // world's left-handed axes: there the usual cross product of its edges points inward.
    int wrong = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
      const Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(face) < 1e-7f) continue;  // at a pole
      if (glm::dot(face, a.normal + b.normal + d.normal) >= 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << c.what;
  }
}

}  // namespace
}  // namespace cb::render
