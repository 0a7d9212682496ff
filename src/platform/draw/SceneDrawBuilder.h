// Walks a world's cameras, lights, renderers, particle effects and widgets into a DrawList: the CPU
// half of drawing a frame, headless and allocation-free once the list has grown to the scene's size.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/draw/DrawList.h"

namespace cb {
class Camera;
class GameObject;
class World;
class MeshRenderer;
}

namespace cb::render {

class Font;

class SceneDrawBuilder {
 public:
  // Fills `out` (cleared first) from the world's main camera and everything visible. `font` measures
  // text for the HUD's layout; null measures nothing.
  void Build(World& world, DrawList& out, const Font* font = nullptr);

  float groundHeight = 0.0f;  // world y of the floor the blob shadows lie on
  bool cullOutsideView = true;  // leave out renderers the camera cannot see (off: list them all, to compare)

 private:
  struct View {
    Mat4 viewProj{1.0f};
    Mat4 view{1.0f};
    Vec2 screen{1.0f};
    float pixelsPerUnitAtOne = 1.0f;  // screen pixels of one world unit seen one unit away
    float nearPlane = 0.1f;
    Vec4 planes[6];  // the view's sides, normals inward: dot(xyz, p) + w >= 0 inside
  };
  // True when a world box (centre and half size) lies wholly outside the view.
  bool Outside(const Vec3& center, const Vec3& half) const;
  // Screen pixels, NDC depth and pixels per world unit at a world point; false behind the camera.
  bool Project(const Vec3& world, Vec2& screen, float& depth, float& pixelsPerUnit) const;
  void AddMesh(DrawList& out, const MeshRenderer& r);
  // Blob shadows go one per thing that stands on the floor: the parts of a character (or of an item)
  // are pooled by the nearest object above them that carries behaviour, and the pool's footprint
  // decides the disc.
  struct ShadowGroup {
    const GameObject* owner;
    Vec3 min, max;  // world bounds of its shadow-casting parts
  };
  void PoolShadow(const MeshRenderer& r, const Mat4& m);
  void AddShadows(DrawList& out);
  void AddSprites(World& world, DrawList& out);
  void AddParticles(World& world, DrawList& out);
  void AddHud(World& world, DrawList& out, const Font* font, const Camera* cam);
  // Sprites have no art yet: a name that says it is round ("coin", "knob") draws a disc, else a panel.
  static bool RoundSprite(std::string_view sprite);

  View view_;
  std::vector<ShadowGroup> groups_;  // cleared each frame, capacity kept
};

}  // namespace cb::render
