// A font baked once into a one-channel atlas (stb_truetype, oversampled so it scales cleanly), and
// the layout of text into glyph quads at any pixel size. CPU only: the renderer uploads the atlas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/draw/DrawList.h"

namespace cb::render {

struct GlyphQuad {
  Vec2 min, max;      // screen pixels, origin bottom-left
  Vec2 uvMin, uvMax;  // atlas coordinates, 0..1, v down the atlas
};

class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Reads and bakes a TrueType file. On failure returns false and says why in `error`.
  bool Load(const std::string& path, std::string& error, float bakeHeight = 64.0f, int atlasSize = 1024);
  bool loaded() const { return !glyphs_.empty(); }

  // The baked glyphs, atlasSize() pixels square, one byte each; empty once released.
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  int atlasSize() const { return atlasSize_; }
  // Frees the atlas's pixels once the renderer holds its own copy (a megabyte at the default size);
  // layout and measuring need only the glyphs' boxes.
  void ReleaseAtlas() { std::vector<std::uint8_t>().swap(atlas_); }

  // Width in pixels of the widest line of `text` at line height `size`.
  float Measure(std::string_view text, float size) const;
  float LineHeight(float size) const { return size * lineGapScale_; }

  // Lays `text` out at `size` pixels around `anchor` (vertical middle of the block; x per `align`)
  // and calls emit(const GlyphQuad&) for each visible glyph. No allocation.
  template <class Emit>
  void Layout(std::string_view text, float size, Vec2 anchor, TextAlign align, Emit&& emit) const;

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // quad relative to pen on the baseline, y down, at bake height
    float u0, v0, u1, v1;
    float advance;
  };
  const Glyph& GlyphFor(std::uint32_t codepoint) const;
  float LineWidth(std::string_view line, float scale) const;

  std::vector<std::uint8_t> atlas_;
  int atlasSize_ = 0;
  float bakeHeight_ = 64.0f;
  float ascent_ = 0.0f, descent_ = 0.0f;  // at bake height, y up (descent negative)
  float lineGapScale_ = 1.2f;             // line advance over size
  std::vector<Glyph> glyphs_;             // ASCII 32..126 then Latin-1 160..255
};

// Decodes one UTF-8 code point at `i`, advancing `i`; malformed bytes read as '?'.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i);

template <class Emit>
void Font::Layout(std::string_view text, float size, Vec2 anchor, TextAlign align, Emit&& emit) const {
  if (!loaded() || text.empty()) return;
  const float s = size / bakeHeight_;
  const float lineAdvance = LineHeight(size);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  float baseline = anchor.y + (lines - 1) * lineAdvance * 0.5f - (ascent_ + descent_) * 0.5f * s;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const float w = LineWidth(line, s);
    float pen = align == TextAlign::Left ? anchor.x : align == TextAlign::Center ? anchor.x - w * 0.5f : anchor.x - w;
    for (std::size_t i = 0; i < line.size();) {
      const Glyph& g = GlyphFor(NextCodepoint(line, i));
      if (g.x1 > g.x0) {
        GlyphQuad q;
        q.min = {pen + g.x0 * s, baseline - g.y1 * s};
        q.max = {pen + g.x1 * s, baseline - g.y0 * s};
        q.uvMin = {g.u0, g.v1};
        q.uvMax = {g.u1, g.v0};
        emit(q);
      }
      pen += g.advance * s;
    }
    baseline -= lineAdvance;
    start = end + 1;
  }
}

}  // namespace cb::render
