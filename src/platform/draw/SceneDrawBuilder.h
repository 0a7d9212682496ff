// Walks a world's cameras, lights, renderers, particle effects and widgets into a DrawList: the CPU
// half of drawing a frame, headless and allocation-free once the list has grown to the scene's size.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/draw/DrawList.h"
#include "platform/scene/Ref.h"
#include "platform/visual/ViewVolume.h"

namespace cb {
class Camera;
class GameObject;
class World;
class MeshRenderer;
class ParticleSystem;
class RendererGrid;
class UISystem;
class VisualRegistry;
class WorldBar;
class WorldText;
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
  // Find the renderers near the view, and the world labels and bars near the screen, through the
  // world's renderer and label grids (off: test every renderer against the view and project every
  // label, the walk the grids' lists must match).
  bool nearViewFromGrid = true;

 private:
  struct View {
    Mat4 viewProj{1.0f};
    Mat4 view{1.0f};
    Vec2 screen{1.0f};
    float pixelsPerUnitAtOne = 1.0f;  // screen pixels of one world unit seen one unit away
    float nearPlane = 0.1f;
    ViewVolume volume;  // the view's sides
    // Where a world label is kept: in front of the camera, before the far plane, and within a screen
    // of the screen on every side.
    ViewVolume nearScreen;
  };
  // True when a world box (centre and half size) lies wholly outside the view.
  bool Outside(const Vec3& center, const Vec3& half) const { return view_.volume.Outside(center, half); }
  // Screen pixels, NDC depth and pixels per world unit at a world point; false behind the camera.
  bool Project(const Vec3& world, Vec2& screen, float& depth, float& pixelsPerUnit) const;
  void AddMesh(DrawList& out, const MeshRenderer& r);
  // The renderers in the grid's columns the view (or the floor under it) can see, in join order.
  void AddMeshesNearView(VisualRegistry& visuals, DrawList& out);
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
  // True when none of the effect's particles can reach the screen (tested on the box round them).
  bool ParticlesOffScreen(const ParticleSystem& ps) const;
  void AddHud(World& world, DrawList& out, const Font* font, const Camera* cam);
  // A world bar or label kept when its anchor is in front of the camera and within a screen of the
  // screen (one farther off can neither show nor push one that shows).
  void AddWorldBar(const WorldBar& bar, DrawList& out, const Camera* cam);
  void AddWorldText(const WorldText& wt, DrawList& out, const Font& font, const Camera* cam);
  // The bars and labels in the label grid's columns near the screen, in the order of the full walk.
  void AddWorldLabelsNearScreen(UISystem& ui, DrawList& out, const Font* font, const Camera* cam);
  // World labels and bars never cover the HUD nor run off the screen (they are hidden then), never
  // cover one another (they stack upwards), and one farther away than the player character, behind
  // him on the screen, fades.
  void LayOutWorldLabels(World& world, DrawList& out, const Font* font);
  void FindPlayer(World& world);
  // Sprites have no art yet: a name that says it is round ("coin", "knob") draws a disc, else a panel.
  static bool RoundSprite(std::string_view sprite);

  View view_;
  std::vector<ShadowGroup> groups_;  // cleared each frame, capacity kept
  std::vector<std::uint32_t> nearView_;  // grid slots of renderers to test this frame; capacity kept
  RendererGrid* grid_ = nullptr;         // while listing the renderers near the view
  std::vector<std::uint32_t> nearLabels_;  // label grid slots to look at this frame; capacity kept
  // One world label or bar as drawn this frame: which draws it is made of and its screen box.
  struct LabelBox {
    bool isText;
    std::uint32_t first, count;  // into worldTexts or worldQuads
    Vec2 min, max;
    float depth;
  };
  std::vector<LabelBox> labels_;   // cleared each frame, capacity kept
  std::vector<Vec2> occluders_;    // HUD boxes as min, max pairs; cleared each frame
  std::vector<std::uint32_t> order_, placed_;  // labels_ by height on the screen; those drawn so far
  Ref<GameObject> player_;         // the object tagged "Player", looked up again when the hierarchy changes
  std::uint64_t playerVersion_ = ~0ull;
};

}  // namespace cb::render
