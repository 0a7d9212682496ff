// One frame's drawing in flat, preallocated arrays: lit primitive meshes, blob shadows on the floor,
// camera-facing quads (sprites, particles, bars) and text, in screen pixels with a depth where they
// sit in the world. Built on the CPU (headless, testable); the GL renderer only submits it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace cb::render {

enum class Shape : std::uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Cone, Wedge, Count };

struct MeshDraw {
  Mat4 model{1.0f};
  Color color{1.0f};
  Shape shape = Shape::Box;
  bool mirrored = false;  // the model matrix turns the mesh inside out (an odd number of negative scales)
};

// A soft round darkening of the floor under a character or an item.
struct ShadowDraw {
  Vec3 center{0.0f};  // on the floor, world units
  float radius = 0.5f;
  float strength = 0.35f;  // 0..1 darkening at the middle
};

enum class QuadLook : std::uint8_t {
  Rect,     // a rounded rectangle (radius in pixels)
  Circle,   // a soft disc filling the quad (particles, sprites without art, the joystick)
  Ring,     // a circle outline
};

// How much of a quad `fill` shows: a horizontal or vertical part from the left or bottom, or a sweep
// from the top, clockwise or counter-clockwise.
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial, RadialCounterClockwise };

// A quad in screen pixels (origin bottom-left). `depth` is the NDC depth of its world point for
// quads placed in the world, or -1 for the HUD (always on top).
struct QuadDraw {
  Vec2 min{0.0f};  // the quad before it is turned: `axis` turns it about its centre
  Vec2 max{0.0f};
  Vec2 axis{1.0f, 0.0f};  // the quad's own x axis on the screen (unit length); its y axis is a quarter turn left of it
  Color color{1.0f};
  float depth = -1.0f;
  float radius = 0.0f;      // corner radius in pixels (Rect)
  float fill = 1.0f;        // 0..1 of the quad shown, from the fill origin
  std::uint32_t order = 0;  // HUD drawing order shared with texts: lower is drawn first
  FillMethod fillMethod = FillMethod::Horizontal;
  QuadLook look = QuadLook::Rect;
};

enum class TextAlign : std::uint8_t { Left, Center, Right };

// A line (or lines, split at '\n') of text. `anchor` is the point the alignment refers to, at the
// vertical middle of the text block. The characters live in the list's text arena.
struct TextDraw {
  Vec2 anchor{0.0f};
  Color color{1.0f};
  float size = 32.0f;  // pixel height of a line
  float depth = -1.0f;
  std::uint32_t first = 0;  // into DrawList::text
  std::uint32_t count = 0;
  std::uint32_t order = 0;  // HUD drawing order shared with quads
  TextAlign align = TextAlign::Center;
  bool shadow = true;  // a soft dark copy underneath, for reading over a bright scene
};

struct DrawList {
  // Camera and light.
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec3 cameraPosition{0.0f, 10.0f, -10.0f};
  Vec3 lightDirection{-0.4f, -1.0f, 0.3f};  // direction the light travels, world space
  Color lightColor{1.0f, 0.97f, 0.92f, 1.0f};
  float lightIntensity = 1.0f;
  Color ambient{0.55f, 0.58f, 0.66f, 1.0f};
  Color clearColor{0.62f, 0.78f, 0.90f, 1.0f};
  Vec2 screenSize{540.0f, 960.0f};
  bool hasCamera = false;
  std::uint32_t meshesCulled = 0;  // renderers left out because the camera cannot see them

  std::vector<MeshDraw> meshes;
  std::vector<ShadowDraw> shadows;
  std::vector<QuadDraw> worldQuads;  // sprites, particles, world bars: depth-tested, far to near
  std::vector<TextDraw> worldTexts;  // world labels, depth-tested
  std::vector<QuadDraw> hudQuads;    // ascending `order`, back to front
  std::vector<TextDraw> hudTexts;    // ascending `order`, merged with the quads
  std::vector<char> text;            // characters of every TextDraw

  // Reserves room so that frames up to these sizes never allocate.
  void Reserve(std::size_t meshCount, std::size_t quadCount, std::size_t textCount, std::size_t textChars);
  // Empties every array, keeping its capacity.
  void Clear();
  // The next HUD drawing order number.
  std::uint32_t NextOrder() { return nextOrder++; }
  std::uint32_t nextOrder = 0;

  std::string_view TextOf(const TextDraw& t) const { return {text.data() + t.first, t.count}; }
  // Copies `s` into the arena and returns a text draw pointing at it.
  TextDraw& AddText(std::vector<TextDraw>& into, std::string_view s);
};

}  // namespace cb::render
