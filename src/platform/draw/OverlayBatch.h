// Turns a draw list's quads and text into one vertex array for the overlay shader: world-placed items
// (depth-tested, far to near) first, then the HUD in its drawing order. CPU only; no allocation once
// the arrays have grown to a frame's size.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/draw/DrawList.h"

namespace cb::render {

class Font;

// What the fragment shader does with a vertex's quad.
enum class OverlayMode : std::uint8_t { Glyph = 0, Rect = 1, Circle = 2, Ring = 3 };

struct OverlayVertex {
  float x, y, z;          // pixels, pixels, NDC depth
  float u, v;             // atlas coordinates (glyphs) or -1..1 across the quad (shapes)
  float halfW, halfH;     // quad half size in pixels
  float radius, fill;     // corner radius in pixels; fill amount 0..1
  float mode;             // OverlayMode + 4 * FillMethod
  std::uint32_t color;    // RGBA8
};

struct OverlayBatch {
  std::vector<OverlayVertex> vertices;  // six per quad
  std::uint32_t worldVertexCount = 0;   // the first ones are depth-tested

  void Build(DrawList& list, const Font& font);

 private:
  void AddQuad(const QuadDraw& q);
  void AddText(const DrawList& list, const TextDraw& t, const Font& font);
  void AddGlyph(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, float z, std::uint32_t color);
};

std::uint32_t PackColor(const Color& c);

}  // namespace cb::render
