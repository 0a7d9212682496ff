/*
 * Flattens a draw list into one array of triangles, six vertices to a quad, that the overlay
 * shader can draw in sequence. Build makes two merging passes, world items and then the HUD,
 * handing shapes to AddQuad and strings to AddText, which has the font lay out the string and
 * passes its glyphs to AddGlyph. Array order is paint order, so both passes append from back to
 * front. The world pass reorders the caller's list, so indices into its world quads or texts do
 * not hold afterwards.
 */
#include "platform/draw/OverlayBatch.h"

#include <algorithm>

#include "platform/draw/Font.h"

namespace cb::render {

// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5, then 128. Clamping first keeps
// a channel within its byte, so it cannot spill into the next one. Red takes the lowest byte.
std::uint32_t PackColor(const Color& c) {
  auto b = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

void OverlayBatch::AddQuad(const QuadDraw& q) {
  if (q.max.x <= q.min.x || q.max.y <= q.min.y || q.color.a <= 0.0f || q.fill <= 0.0f) return;
  const float hw = (q.max.x - q.min.x) * 0.5f, hh = (q.max.y - q.min.y) * 0.5f;
  const OverlayMode look = q.look == QuadLook::Circle ? OverlayMode::Circle
                           : q.look == QuadLook::Ring ? OverlayMode::Ring
                                                      : OverlayMode::Rect;
  // Looks stay below 4, so one float carries both values: a Ring (3) with fill method 1 gives 7,
  // which splits back into 7 mod 4 and 7 / 4.
  const float mode = static_cast<float>(look) + 4.0f * static_cast<float>(q.fillMethod);
  const std::uint32_t color = PackColor(q.color);
  // A radius beyond the shorter half side would make opposite corners overlap.
  const float r = std::min(q.radius, std::min(hw, hh));
  const float fill = std::min(q.fill, 1.0f);
  const Vec2 corners[6][2] = {{{q.min.x, q.min.y}, {-1, -1}}, {{q.max.x, q.min.y}, {1, -1}},
                              {{q.max.x, q.max.y}, {1, 1}},   {{q.min.x, q.min.y}, {-1, -1}},
                              {{q.max.x, q.max.y}, {1, 1}},   {{q.min.x, q.max.y}, {-1, 1}}};
  if (q.axis == Vec2(1.0f, 0.0f)) {
    for (const auto& c : corners)
      vertices.push_back({c[0].x, c[0].y, q.depth, c[1].x, c[1].y, hw, hh, r, fill, mode, color});
    return;
  }
  // A turned quad: its corners turn about its centre; the look inside follows, being drawn in the
  // quad's own coordinates.
  const Vec2 centre = (q.min + q.max) * 0.5f;
  // The axis turned a quarter counter-clockwise: (0, 1) gives (-1, 0). The axis must have unit
  // length, or the quad is scaled as well as turned.
  const Vec2 up(-q.axis.y, q.axis.x);
  for (const auto& c : corners) {
    const Vec2 p = centre + q.axis * (c[1].x * hw) + up * (c[1].y * hh);
    vertices.push_back({p.x, p.y, q.depth, c[1].x, c[1].y, hw, hh, r, fill, mode, color});
  }
}

void OverlayBatch::AddGlyph(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, float z, std::uint32_t color) {
  const float mode = static_cast<float>(OverlayMode::Glyph);
  const Vec2 corners[6][2] = {{min, uvMin},
                              {{max.x, min.y}, {uvMax.x, uvMin.y}},
                              {max, uvMax},
                              {min, uvMin},
                              {max, uvMax},
                              {{min.x, max.y}, {uvMin.x, uvMax.y}}};
  for (const auto& c : corners) vertices.push_back({c[0].x, c[0].y, z, c[1].x, c[1].y, 0, 0, 0, 1, mode, color});
}

void OverlayBatch::AddText(const DrawList& list, const TextDraw& t, const Font& font) {
  if (t.count == 0 || t.color.a <= 0.0f) return;
  const std::string_view s = list.TextOf(t);
  // The shadow goes in first at the same depth, so the text paints over it. At size 50 it sits 2.5
  // pixels right and 3.5 down, y pointing up.
  if (t.shadow) {
    const Vec2 off(t.size * 0.04f + 0.5f, -(t.size * 0.06f + 0.5f));
    const std::uint32_t shade = PackColor({0.08f, 0.1f, 0.16f, 0.45f * t.color.a});
    font.Layout(s, t.size, t.anchor + off, t.align,
                [&](const GlyphQuad& g) { AddGlyph(g.min, g.max, g.uvMin, g.uvMax, t.depth, shade); });
  }
  const std::uint32_t color = PackColor(t.color);
  font.Layout(s, t.size, t.anchor, t.align,
              [&](const GlyphQuad& g) { AddGlyph(g.min, g.max, g.uvMin, g.uvMax, t.depth, color); });
}

void OverlayBatch::Build(DrawList& list, const Font& font) {
  vertices.clear();
  // World items: far to near so nearer labels and particles cover farther ones.
  auto farFirst = [](const auto& a, const auto& b) { return a.depth > b.depth; };
  std::sort(list.worldQuads.begin(), list.worldQuads.end(), farFirst);
  std::sort(list.worldTexts.begin(), list.worldTexts.end(), farFirst);
  std::size_t qi = 0, ti = 0;
  while (qi < list.worldQuads.size() || ti < list.worldTexts.size()) {
    // On equal depth the quad goes first, leaving the text on top. Testing for the end of the
    // texts first keeps the depth comparison within both arrays.
    const bool quadNext = ti == list.worldTexts.size() ||
                          (qi < list.worldQuads.size() && list.worldQuads[qi].depth >= list.worldTexts[ti].depth);
    if (quadNext) {
      AddQuad(list.worldQuads[qi++]);
    } else {
      AddText(list, list.worldTexts[ti++], font);
    }
  }
  worldVertexCount = static_cast<std::uint32_t>(vertices.size());
  // The HUD: quads and texts interleaved by their drawing order.
  qi = ti = 0;
  while (qi < list.hudQuads.size() || ti < list.hudTexts.size()) {
    // Unlike the world lists, these are not sorted here: the merge relies on each already
    // ascending by order.
    const bool quadNext = ti == list.hudTexts.size() ||
                          (qi < list.hudQuads.size() && list.hudQuads[qi].order <= list.hudTexts[ti].order);
    if (quadNext) {
      AddQuad(list.hudQuads[qi++]);
    } else {
      AddText(list, list.hudTexts[ti++], font);
    }
  }
}

}  // namespace cb::render
