#include "platform/draw/SceneDrawBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>  // translate, scale

#include "platform/scene/World.h"
#include "platform/visual/Camera.h"
#include "platform/visual/Light.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/ParticleSystem.h"
#include "platform/visual/SpriteRenderer.h"
#include "platform/visual/VisualRegistry.h"

namespace cb::render {
namespace {

Shape ShapeOf(PrimitiveShape s) {
  switch (s) {
    case PrimitiveShape::Box: return Shape::Box;
    case PrimitiveShape::Sphere: return Shape::Sphere;
    case PrimitiveShape::Capsule: return Shape::Capsule;
    case PrimitiveShape::Cylinder: return Shape::Cylinder;
    case PrimitiveShape::Plane: return Shape::Plane;
    case PrimitiveShape::Cone: return Shape::Cone;
    case PrimitiveShape::Wedge: return Shape::Wedge;
  }
  return Shape::Box;
}

}  // namespace

bool SceneDrawBuilder::RoundSprite(std::string_view sprite) {
  for (const char* word : {"circle", "round", "coin", "dot", "ball", "knob"})
    if (sprite.find(word) != std::string_view::npos) return true;
  return false;
}

bool SceneDrawBuilder::Project(const Vec3& p, Vec2& screen, float& depth, float& pixelsPerUnit) const {
  const Vec4 clip = view_.viewProj * Vec4(p, 1.0f);
  const float viewZ = (view_.view * Vec4(p, 1.0f)).z;  // world units in front of the camera
  if (viewZ <= view_.nearPlane || clip.w <= 0.0f) return false;
  const Vec3 ndc = Vec3(clip) / clip.w;
  screen = (Vec2(ndc) * 0.5f + 0.5f) * view_.screen;
  depth = ndc.z;
  pixelsPerUnit = view_.pixelsPerUnitAtOne / viewZ;
  return depth < 1.0f;
}

namespace {

// Centre and half size of the world box around the unit cube through m, which holds every primitive.
void BoundsOf(const Mat4& m, Vec3& center, Vec3& half) {
  for (int i = 0; i < 3; ++i) half[i] = 0.5f * (std::abs(m[0][i]) + std::abs(m[1][i]) + std::abs(m[2][i]));
  center = Vec3(m[3]);
}

}  // namespace

void SceneDrawBuilder::AddMesh(DrawList& out, const MeshRenderer& r) {
  const Mat4 m = r.worldMatrix();
  const Shape shape = ShapeOf(r.shape);
  Vec3 c, half;
  BoundsOf(m, c, half);
  const bool shadow = r.castShadows && shape != Shape::Plane;
  // A shape changed without a move (its offset or size) may have left its column's box.
  if (grid_ && !grid_->Holds(r.gridSlot(), c, half)) grid_->Refile(r.gridSlot());
  if (cullOutsideView && Outside(c, half)) {
    ++out.meshesCulled;
    // Out of sight, but its blob shadow on the floor below may not be.
    const float low = std::min(c.y - half.y, groundHeight), high = c.y + half.y;
    if (shadow && !Outside(Vec3(c.x, 0.5f * (low + high), c.z), Vec3(half.x, 0.5f * (high - low), half.z))) PoolShadow(r, m);
    return;
  }
  // An odd number of negative scales turns the mesh inside out: its faces wind the other way.
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
  if (shape != Shape::Capsule) {
    out.meshes.push_back({m, r.color, shape, mirrored});
  } else {
    // Round ends whatever the stretch: a cylinder between two spheres as wide as the capsule.
    const Vec3 axisX(m[0]), axisY(m[1]), axisZ(m[2]);
    const float sx = glm::length(axisX), sy = glm::length(axisY), sz = glm::length(axisZ);
    if (sx <= 0.0f || sy <= 0.0f || sz <= 0.0f) return;
    const float d = std::min(sx, sz);
    if (sy <= d) {
      out.meshes.push_back({m, r.color, Shape::Sphere, mirrored});
    } else {
      Mat4 unit = m;  // rotation and position only
      unit[0] = Vec4(axisX / sx, 0.0f);
      unit[1] = Vec4(axisY / sy, 0.0f);
      unit[2] = Vec4(axisZ / sz, 0.0f);
      const float body = sy - d;
      out.meshes.push_back({glm::scale(unit, Vec3(sx, body, sz)), r.color, Shape::Cylinder, mirrored});
      for (float end : {-0.5f, 0.5f})
        out.meshes.push_back({glm::scale(glm::translate(unit, Vec3(0.0f, end * body, 0.0f)), Vec3(sx, d, sz)), r.color,
                              Shape::Sphere, mirrored});
    }
  }
  if (shadow) PoolShadow(r, m);
}

void SceneDrawBuilder::AddMeshesNearView(VisualRegistry& visuals, DrawList& out) {
  RendererGrid& grid = visuals.meshGrid();
  grid.Refresh();
  nearView_.clear();
  for (const RendererGrid::Cell& cell : grid.cells()) {
    if (cell.renderers == 0) continue;
    // The column's box down to the floor: what casts a blob there counts as seen.
    const float low = std::min(cell.min.y, groundHeight);
    const Vec3 c(0.5f * (cell.min.x + cell.max.x), 0.5f * (low + cell.max.y), 0.5f * (cell.min.z + cell.max.z));
    const Vec3 half(0.5f * (cell.max.x - cell.min.x), 0.5f * (cell.max.y - low), 0.5f * (cell.max.z - cell.min.z));
    if (Outside(c, half)) {
      out.meshesCulled += cell.renderers;
      continue;
    }
    grid.AppendRenderers(cell, nearView_);
  }
  nearView_.insert(nearView_.end(), grid.unfiled().begin(), grid.unfiled().end());
  // In the order the renderers joined, as the full list has them: parts of one thing stay together
  // for their shadow, and the draw list comes out as it would from the full walk.
  std::sort(nearView_.begin(), nearView_.end(),
            [&grid](std::uint32_t a, std::uint32_t b) { return grid.order(a) < grid.order(b); });
  grid_ = &grid;
  for (std::uint32_t slot : nearView_) {
    const MeshRenderer& r = *grid.renderer(slot);
    if (r.color.a > 0.0f) AddMesh(out, r);
  }
  grid_ = nullptr;
}

void SceneDrawBuilder::PoolShadow(const MeshRenderer& r, const Mat4& m) {
  Vec3 c, half;
  BoundsOf(m, c, half);
  const GameObject* owner = &r.shadowOwner();
  // Parts of one thing are listed together: look back a little way for its pool.
  const std::size_t n = groups_.size();
  for (std::size_t k = 0; k < std::min<std::size_t>(n, 16); ++k) {
    ShadowGroup& g = groups_[n - 1 - k];
    if (g.owner == owner) {
      g.min = glm::min(g.min, c - half);
      g.max = glm::max(g.max, c + half);
      return;
    }
  }
  groups_.push_back({owner, c - half, c + half});
}

// A soft disc under each pool that is the size of a character or an item: nothing under walls,
// floors, big props or thin poles, and fainter the higher the thing floats.
void SceneDrawBuilder::AddShadows(DrawList& out) {
  for (const ShadowGroup& g : groups_) {
    const Vec3 size = g.max - g.min;
    const float wide = std::max(size.x, size.z);
    if (wide > 1.6f || wide < 0.05f) continue;  // wider than a character: doors, desks, walls
    if (size.y > 4.0f * wide && wide < 0.4f) continue;  // bars and posts
    const float height = g.min.y - groundHeight;
    if (height < -0.25f) continue;  // under the floor
    const float fade = std::clamp(1.0f - height / 3.0f, 0.0f, 1.0f);
    if (fade <= 0.0f) continue;
    const Vec3 c = (g.min + g.max) * 0.5f;
    out.shadows.push_back({Vec3(c.x, groundHeight, c.z), wide * 0.6f + 0.1f, 0.5f * fade});
  }
}

void SceneDrawBuilder::AddSprites(World& world, DrawList& out) {
  for (const SpriteRenderer* s : world.GetSystem<VisualRegistry>().spriteRenderers()) {
    if (!s->visible() || s->color.a <= 0.0f) continue;
    const Mat4 m = s->worldMatrix();
    Vec2 at;
    float depth = 0.0f, ppu = 0.0f;
    if (!Project(Vec3(m[3]), at, depth, ppu)) continue;
    const Vec2 half = Vec2(glm::length(Vec3(m[0])), glm::length(Vec3(m[1]))) * ppu * 0.5f;
    QuadDraw& q = out.worldQuads.emplace_back();
    q.min = at - half;
    q.max = at + half;
    q.color = s->color;
    q.depth = depth;
    q.look = RoundSprite(s->sprite) ? QuadLook::Circle : QuadLook::Rect;
    q.radius = std::min(half.x, half.y) * 0.25f;
  }
}

// Each particle is a square of its size at its centre's distance (at least 1.5 pixels across). An
// effect whose particles all lie more than a screen beyond the screen, behind the camera or past the
// far plane puts none of them on it, unless one of them could be drawn a screen wide, which only a
// particle near the camera and larger than 2 * nearPlane * (the screen's smaller side) /
// pixelsPerUnitAtOne could: such an effect is projected particle by particle.
bool SceneDrawBuilder::ParticlesOffScreen(const ParticleSystem& ps) const {
  if (!ps.boundsKept() || ps.particleCount() == 0 || view_.nearPlane <= 0.0f) return false;
  const float widest = 0.5f * ps.largestSize() * view_.pixelsPerUnitAtOne / view_.nearPlane;  // pixels, half a quad
  if (!(widest < std::min(view_.screen.x, view_.screen.y))) return false;
  const Vec3& lo = ps.boundsMin();
  const Vec3& hi = ps.boundsMax();
  return view_.nearScreen.Outside(0.5f * (lo + hi), 0.5f * (hi - lo));
}

void SceneDrawBuilder::AddParticles(World& world, DrawList& out) {
  VisualRegistry& visuals = world.GetSystem<VisualRegistry>();
  if (cullOutsideView) visuals.particleBoundsWanted = true;  // the effects keep their boxes from now on
  for (const ParticleSystem* ps : visuals.particleSystems()) {
    if (cullOutsideView && ParticlesOffScreen(*ps)) continue;
    for (int i = 0; i < ps->particleCount(); ++i) {
      const Particle& p = ps->particle(i);
      if (p.color.a <= 0.0f || p.size <= 0.0f) continue;
      Vec2 at;
      float depth = 0.0f, ppu = 0.0f;
      if (!Project(p.position, at, depth, ppu)) continue;
      const float half = std::max(p.size * ppu * 0.5f, 0.75f);
      QuadDraw& q = out.worldQuads.emplace_back();
      q.min = at - Vec2(half);
      q.max = at + Vec2(half);
      q.color = p.color;
      q.depth = depth;
      q.look = QuadLook::Circle;
    }
  }
}

void SceneDrawBuilder::Build(World& world, DrawList& out, const Font* font) {
  out.Clear();
  out.screenSize = world.touch().screenSize();
  VisualRegistry& visuals = world.GetSystem<VisualRegistry>();

  // 1. The camera: the main one, else nothing of the 3D scene is drawn (the HUD still is).
  const Camera* cam = visuals.mainCamera();
  if (cam) {
    out.hasCamera = true;
    out.view = cam->viewMatrix();
    out.projection = cam->projectionMatrix();
    out.cameraPosition = cam->transform().position();
    out.clearColor = cam->backgroundColor;
    view_.view = out.view;
    view_.viewProj = out.projection * out.view;
    view_.screen = out.screenSize;
    view_.nearPlane = cam->nearClipPlane;
    view_.pixelsPerUnitAtOne = out.screenSize.y / (2.0f * std::tan(cam->fieldOfView * math::DEG2RAD * 0.5f));
    view_.volume = ViewVolume::Of(view_.viewProj);
    const Mat4 t = glm::transpose(view_.viewProj);  // its rows, as the volume's sides are made
    // A point a screen beyond a side of the screen lies at 3 in normalised x or y (the screen spans
    // -1 to 1); a little more, for rounding. Near: in front of the camera at all.
    constexpr float REACH = 3.01f;
    view_.nearScreen.planes[0] = REACH * t[3] + t[0];
    view_.nearScreen.planes[1] = REACH * t[3] - t[0];
    view_.nearScreen.planes[2] = REACH * t[3] + t[1];
    view_.nearScreen.planes[3] = REACH * t[3] - t[1];
    view_.nearScreen.planes[4] = t[3];
    view_.nearScreen.planes[5] = t[3] - t[2];
  }

  // 2. The light: the first directional one; ambient stays the list's default.
  for (const Light* l : visuals.lights())
    if (l->type == LightType::Directional) {
      out.lightDirection = l->direction();
      out.lightColor = l->color;
      out.lightIntensity = l->intensity;
      break;
    }

  // 3. Meshes with their blob shadows; sprites and particles as camera-facing quads.
  if (out.hasCamera) {
    groups_.clear();
    if (cullOutsideView && nearViewFromGrid) {
      AddMeshesNearView(visuals, out);
    } else {
      for (const MeshRenderer* r : visuals.meshRenderers())
        if (r->visible() && r->color.a > 0.0f) AddMesh(out, *r);
    }
    AddShadows(out);
    AddSprites(world, out);
    AddParticles(world, out);
  }

  // 4. World labels and bars, then the HUD; then the labels make room for the HUD and the player.
  AddHud(world, out, font, cam);
  if (cam) LayOutWorldLabels(world, out, font);
}

}  // namespace cb::render
