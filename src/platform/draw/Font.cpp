/*
 * Turns a TrueType file into an atlas and a table of glyph boxes, then measures UTF-8 text with
 * that table. Load must succeed before any glyph lookup, since the lookup indexes the table
 * unchecked; Measure tests for this and answers 0. Text is decoded one code point at a time,
 * mapped to a glyph, and its advances are summed at bake height before scaling.
 */
#include "platform/draw/Font.h"

#include <stb_truetype.h>  // baking and metrics

#include <algorithm>
#include <fstream>
#include <iterator>

namespace cb::render {
namespace {
constexpr int ASCII_FIRST = 32, ASCII_COUNT = 95;
constexpr int LATIN_FIRST = 160, LATIN_COUNT = 96;
}  // namespace

Font::Font() = default;
Font::~Font() = default;

// Needs `i` inside `s`, and moves it on by at least one byte, so a loop over broken text still
// ends.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || i + extra >= s.size()) {  // not a lead byte, or cut short
    ++i;
    return '?';
  }
  // Keeps the lead byte's payload bits. For bytes C3 A9, `extra` is 1, C3 & 1F gives 3, and 3 << 6
  // | 29 (hex) gives 233, é.
  std::uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    // Steps over the lead byte alone, because the byte that broke the sequence may itself start a
    // valid character.
    if ((c & 0xC0) != 0x80) {
      ++i;
      return '?';
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += extra + 1;
  return cp;
}

bool Font::Load(const std::string& path, std::string& error, float bakeHeight, int atlasSize) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the font file";
    return false;
  }
  const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  // The header is checked before stb_truetype reads tables from it (it trusts its input).
  const int offset = ttf.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(ttf.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) {
    error = path + ": not a TrueType font";
    return false;
  }
  std::vector<std::uint8_t> atlas(static_cast<std::size_t>(atlasSize) * atlasSize);
  std::vector<stbtt_packedchar> packed(ASCII_COUNT + LATIN_COUNT);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, atlas.data(), atlasSize, atlasSize, 0, 4, nullptr)) {  // room for mipmaps
    error = path + ": cannot start packing the font atlas";
    return false;
  }
  stbtt_PackSetOversampling(&pc, 2, 2);
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = bakeHeight;
  ranges[0].first_unicode_codepoint_in_range = ASCII_FIRST;
  ranges[0].num_chars = ASCII_COUNT;
  ranges[0].chardata_for_range = packed.data();
  ranges[1].font_size = bakeHeight;
  ranges[1].first_unicode_codepoint_in_range = LATIN_FIRST;
  ranges[1].num_chars = LATIN_COUNT;
  // The second range is stored right behind the first, which is the order GlyphFor counts on.
  ranges[1].chardata_for_range = packed.data() + ASCII_COUNT;
  const int ok = stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges, 2);
  stbtt_PackEnd(&pc);
  if (!ok) {
    error = path + ": the glyphs do not fit the font atlas";
    return false;
  }

  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, bakeHeight);
  ascent_ = ascent * scale;
  descent_ = descent * scale;
  // The scale makes ascent minus descent equal bakeHeight, so this is the line advance as a
  // multiple of the text size: 1600, -400 and a gap of 200 give 1.1.
  lineGapScale_ = (ascent - descent + gap) * scale / bakeHeight;

  // Members change only from here on or just above, after every failure exit, so a failed Load
  // leaves an earlier font usable.
  glyphs_.clear();
  for (int i = 0; i < ASCII_COUNT + LATIN_COUNT; ++i) {
    float x = 0.0f, y = 0.0f;
    stbtt_aligned_quad q;
    // With the pen at 0,0 and no rounding to whole pixels, the box comes out relative to the pen
    // and can be scaled to any size.
    stbtt_GetPackedQuad(packed.data(), atlasSize, atlasSize, i, &x, &y, &q, 0);
    glyphs_.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[i].xadvance});
  }
  atlas_ = std::move(atlas);
  atlasSize_ = atlasSize;
  bakeHeight_ = bakeHeight;
  return true;
}

const Font::Glyph& Font::GlyphFor(std::uint32_t cp) const {
  if (cp >= ASCII_FIRST && cp < ASCII_FIRST + ASCII_COUNT) return glyphs_[cp - ASCII_FIRST];
  // é (233) lands at 95 + 233 - 160 = 168; anything outside both ranges is drawn as '?'.
  if (cp >= LATIN_FIRST && cp < LATIN_FIRST + LATIN_COUNT) return glyphs_[ASCII_COUNT + cp - LATIN_FIRST];
  return glyphs_['?' - ASCII_FIRST];
}

float Font::LineWidth(std::string_view line, float scale) const {
  float w = 0.0f;
  for (std::size_t i = 0; i < line.size();) w += GlyphFor(NextCodepoint(line, i)).advance;
  return w * scale;
}

float Font::Measure(std::string_view text, float size) const {
  if (!loaded()) return 0.0f;
  float widest = 0.0f;
  std::size_t start = 0;
  // `<=` admits an empty last line after a trailing '\n'; `start` then becomes size + 1 and ends
  // the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    widest = std::max(widest, LineWidth(text.substr(start, end - start), size / bakeHeight_));
    start = end + 1;
  }
  return widest;
}

}  // namespace cb::render
