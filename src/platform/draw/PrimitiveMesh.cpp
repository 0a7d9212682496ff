#include "platform/draw/PrimitiveMesh.h"

#include <cmath>

namespace cb::render {
namespace {

constexpr int SEGMENTS = 24;  // around the vertical axis
constexpr int RINGS = 12;     // pole to pole of a sphere

// Triangles wind counter-clockwise seen from outside in the world's left-handed axes (+X right, +Y up,
// +Z forward), which the camera keeps: front faces come out counter-clockwise on the screen, as
// OpenGL expects, so back faces can be culled.

void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const Vec3& p : {a, b, c, d}) m.vertices.push_back({p, n});
  for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) m.indices.push_back(base + i);
}

void Box(MeshData& m) {
  const float h = 0.5f;
  // Each face: normal, then two axes spanning it so that (u x v) == normal.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : faces) {
    const Vec3 n = f[0], u = f[1] * h, v = f[2] * h, c = n * h;
    AddQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
  }
}

// A surface of revolution about +Y: `profile` gives (radius, y, normal radial part, normal y) per ring.
struct ProfilePoint {
  float r, y, nr, ny;
};
void Lathe(MeshData& m, const std::vector<ProfilePoint>& profile) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const ProfilePoint& p : profile)
    for (int s = 0; s <= SEGMENTS; ++s) {
      const float a = 2.0f * math::PI * static_cast<float>(s) / SEGMENTS;
      const float cx = std::sin(a), cz = std::cos(a);
      m.vertices.push_back({{p.r * cx, p.y, p.r * cz}, glm::normalize(Vec3(p.nr * cx, p.ny, p.nr * cz))});
    }
  const std::uint32_t row = SEGMENTS + 1;
  for (std::uint32_t i = 0; i + 1 < profile.size(); ++i)
    for (std::uint32_t s = 0; s < SEGMENTS; ++s) {
      // Profile runs from top to bottom; wind so the outside faces out.
      const std::uint32_t a = base + i * row + s, b = a + 1, c = a + row, d = c + 1;
      for (std::uint32_t k : {a, b, c, b, d, c}) m.indices.push_back(k);
    }
}

void Disc(MeshData& m, float y, float r, bool up) {
  const auto centre = static_cast<std::uint32_t>(m.vertices.size());
  const Vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
  m.vertices.push_back({{0.0f, y, 0.0f}, n});
  for (int s = 0; s <= SEGMENTS; ++s) {
    const float a = 2.0f * math::PI * static_cast<float>(s) / SEGMENTS;
    m.vertices.push_back({{r * std::sin(a), y, r * std::cos(a)}, n});
  }
  for (std::uint32_t s = 0; s < SEGMENTS; ++s) {
    const std::uint32_t a = centre + 1 + s, b = a + 1;
    if (up) {
      for (std::uint32_t k : {centre, b, a}) m.indices.push_back(k);
    } else {
      for (std::uint32_t k : {centre, a, b}) m.indices.push_back(k);
    }
  }
}

// Half a sphere of radius r about (0, cy, 0), top (north) or bottom half, as profile points.
void Cap(std::vector<ProfilePoint>& out, float r, float cy, bool north) {
  for (int i = 0; i <= RINGS / 2; ++i) {
    const float t = static_cast<float>(i) / (RINGS / 2);
    const float phi = north ? t * 0.5f * math::PI : (0.5f + 0.5f * t) * math::PI;  // from the top pole
    const float nr = std::sin(phi), ny = std::cos(phi);
    out.push_back({r * nr, cy + r * ny, nr, ny});
  }
}

}  // namespace

MeshData BuildPrimitive(Shape shape) {
  MeshData m;
  switch (shape) {
    case Shape::Box:
      Box(m);
      break;
    case Shape::Capsule:
    case Shape::Sphere: {
      std::vector<ProfilePoint> p;
      Cap(p, 0.5f, 0.0f, true);
      Cap(p, 0.5f, 0.0f, false);
      Lathe(m, p);
      break;
    }
    case Shape::Cylinder:
      Lathe(m, {{0.5f, 0.5f, 1.0f, 0.0f}, {0.5f, -0.5f, 1.0f, 0.0f}});
      Disc(m, 0.5f, 0.5f, true);
      Disc(m, -0.5f, 0.5f, false);
      break;
    case Shape::Plane:
      AddQuad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
      break;
    case Shape::Cone: {
      const float slope = 0.5f;  // base radius over height
      const float nr = 1.0f / std::sqrt(1.0f + slope * slope), ny = slope * nr;
      Lathe(m, {{0.0f, 0.5f, nr, ny}, {0.5f, -0.5f, nr, ny}});
      Disc(m, -0.5f, 0.5f, false);
      break;
    }
    case Shape::Wedge: {  // one slice of a floor marker: fans of them draw sectors
      const auto base = static_cast<std::uint32_t>(m.vertices.size());
      const Vec3 up(0.0f, 1.0f, 0.0f);
      for (const Vec3& p : {Vec3(0.0f, 0.0f, -0.5f), Vec3(-0.5f, 0.0f, 0.5f), Vec3(0.5f, 0.0f, 0.5f)}) m.vertices.push_back({p, up});
      for (std::uint32_t i : {0u, 2u, 1u}) m.indices.push_back(base + i);
      break;
    }
    case Shape::Count:
      break;
  }
  return m;
}

}  // namespace cb::render
