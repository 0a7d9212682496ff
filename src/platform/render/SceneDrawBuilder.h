// Walks a world's cameras, lights, renderers, particle effects and widgets into a DrawList: the CPU
// half of drawing a frame, headless and allocation-free once the list has grown to the scene's size.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

namespace cb {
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

 private:
  struct View {
    Mat4 viewProj{1.0f};
    Mat4 view{1.0f};
    Vec2 screen{1.0f};
    float pixelsPerUnitAtOne = 1.0f;  // screen pixels of one world unit seen one unit away
    float nearPlane = 0.1f;
  };
  // Screen pixels, NDC depth and pixels per world unit at a world point; false behind the camera.
  bool Project(const Vec3& world, Vec2& screen, float& depth, float& pixelsPerUnit) const;
  void AddMesh(DrawList& out, const MeshRenderer& r);
  void AddShadow(DrawList& out, const MeshRenderer& r, const Mat4& m);
  void AddSprites(World& world, DrawList& out);
  void AddParticles(World& world, DrawList& out);
  void AddHud(World& world, DrawList& out, const Font* font);

  View view_;
};

}  // namespace cb::render
