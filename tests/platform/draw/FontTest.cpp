// Text: UTF-8 reading, layout around its anchor, line breaks, and a font that cannot be read.
#include <gtest/gtest.h>

#include <string>

#include "platform/draw/DrawList.h"
#include "platform/draw/Font.h"
#include "platform/draw/OverlayBatch.h"

namespace cb::render {
namespace {

// Checks text from bytes to vertices: UTF-8 decoding, glyph layout and measuring with a real font,
// load errors, and the order in which OverlayBatch turns a DrawList into vertices. Layout passes
// its glyph quads to a callback, so the tests collect bounds or copies of the quads there. Tests
// that need the font load it from FONT under ASSERT_TRUE, so without that file they stop at once
// and print Load's error text.
constexpr const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(Font, Utf8CodepointsAndMalformedBytes) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::uint32_t> codepoints;
  };
  // Each malformed byte gives its own '?': E2 announces three bytes but only 82 follows, so both
  // are replaced. The pair C3 A9 decodes to 3 * 64 + 0x29 = 0xE9.
  const Case cases[] = {
      {"ascii", "A1", {'A', '1'}},
      {"two-byte Latin-1", "\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},
      {"a lone continuation byte", "\x80x", {'?', 'x'}},
      {"cut short at the end", "a\xE2\x82", {'a', '?', '?'}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> got;
    // No increment here: NextCodepoint moves i forward itself, and must do so even on a bad byte
    // or the loop would not end.
    for (std::size_t i = 0; i < c.text.size();) got.push_back(NextCodepoint(c.text, i));
    EXPECT_EQ(got, c.codepoints) << c.what;
  }
}

TEST(Font, LayoutCentresAlignsAndStacksLines) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(FONT, error)) << error;
  auto bounds = [&](std::string_view text, TextAlign align, Vec2& min, Vec2& max) {
    // Starts inside out so that the first quad sets both corners; resetting on each call lets the
    // same min and max be reused.
    min = Vec2(1e9f);
    max = Vec2(-1e9f);
    font.Layout(text, 40.0f, {500.0f, 300.0f}, align, [&](const GlyphQuad& q) {
      min = glm::min(min, q.min);
      max = glm::max(max, q.max);
    });
  };
  Vec2 min, max;
  bounds("HOME", TextAlign::Center, min, max);
  EXPECT_NEAR((min.x + max.x) * 0.5f, 500.0f, 3.0f);
  EXPECT_NEAR((min.y + max.y) * 0.5f, 300.0f, 6.0f);  // capitals sit about the middle of the line
  EXPECT_NEAR(max.x - min.x, font.Measure("HOME", 40.0f), 8.0f);  // less the side bearings
  bounds("HOME", TextAlign::Left, min, max);
  EXPECT_NEAR(min.x, 500.0f, 4.0f);
  bounds("HOME", TextAlign::Right, min, max);
  EXPECT_NEAR(max.x, 500.0f, 4.0f);

  Vec2 min2, max2;
  bounds("HOME\nHOME", TextAlign::Center, min2, max2);
  // The second line must add exactly one line height; min and max still hold the single
  // right-aligned line, whose height does not depend on alignment.
  EXPECT_NEAR((max2.y - min2.y) - (max.y - min.y), font.LineHeight(40.0f), 1.0f);
  // The width is that of the widest line, not the sum of the lines.
  EXPECT_NEAR(font.Measure("HOME\nHOMEHOME", 40.0f), font.Measure("HOMEHOME", 40.0f), 0.01f);
}

// The window frees the atlas's pixels once they are on the GPU: text must lay out as before.
TEST(Font, LaysOutTheSameOnceTheAtlasIsReleased) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(FONT, error)) << error;
  std::vector<GlyphQuad> before, after;
  font.Layout("Soap x12\n\xC3\xA9", 32.0f, {100.0f, 50.0f}, TextAlign::Left, [&](const GlyphQuad& q) { before.push_back(q); });
  const float width = font.Measure("Soap x12", 32.0f);
  font.ReleaseAtlas();
  EXPECT_TRUE(font.atlas().empty());
  EXPECT_TRUE(font.loaded());
  font.Layout("Soap x12\n\xC3\xA9", 32.0f, {100.0f, 50.0f}, TextAlign::Left, [&](const GlyphQuad& q) { after.push_back(q); });
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].min, before[i].min);
    EXPECT_EQ(after[i].uvMax, before[i].uvMax);
  }
  EXPECT_EQ(font.Measure("Soap x12", 32.0f), width);
}

TEST(Font, UnreadableFileSaysWhichAndWhy) {
  Font font;
  std::string error;
  EXPECT_FALSE(font.Load("/no/such/font.ttf", error));
  EXPECT_EQ(error, "/no/such/font.ttf: cannot open the font file");
  // Normally a readable text file on Linux, so opening succeeds and the parsing is what fails.
  EXPECT_FALSE(font.Load("/etc/hostname", error));
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
  EXPECT_FALSE(font.loaded());
}

TEST(OverlayBatch, WorldItemsFarToNearThenTheHudInItsOrder) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(FONT, error)) << error;
  DrawList list;
  // The returned reference points into the vector, so use it before the next quad is added to that
  // list.
  auto quad = [](std::vector<QuadDraw>& into, float depth, std::uint32_t order, float red) -> QuadDraw& {
    QuadDraw& q = into.emplace_back();
    q.max = Vec2(10.0f);
    q.depth = depth;
    q.order = order;
    q.color = {red, 0, 0, 1};
    return q;
  };
  // The near quad is added first, so keeping insertion order would fail the test.
  quad(list.worldQuads, 0.2f, 0, 0.2f);
  quad(list.worldQuads, 0.9f, 0, 0.9f);
  quad(list.hudQuads, -1.0f, 0, 0.0f);
  quad(list.hudQuads, -1.0f, 2, 1.0f);
  TextDraw& t = list.AddText(list.hudTexts, "i");
  // Falls between the HUD quads' orders 0 and 2, though texts sit in a list of their own. Without
  // a shadow, "i" is a single glyph quad.
  t.order = 1;
  t.shadow = false;
  quad(list.worldQuads, 0.0f, 0, 0.0f).color.a = 0.0f;  // invisible: dropped
  OverlayBatch batch;
  batch.Build(list, font);
  // Two visible world quads at 6 vertices each; the invisible one would make it 18.
  ASSERT_EQ(batch.worldVertexCount, 12u);
  EXPECT_EQ(batch.vertices[0].color, PackColor({0.9f, 0, 0, 1}));  // the far one first
  EXPECT_EQ(batch.vertices[6].color, PackColor({0.2f, 0, 0, 1}));
  // The HUD adds three quads of 6, starting at vertices 12, 18 and 24.
  ASSERT_EQ(batch.vertices.size(), 12u + 6 * 3);
  EXPECT_EQ(batch.vertices[12].mode, static_cast<float>(OverlayMode::Rect));
  EXPECT_EQ(batch.vertices[18].mode, static_cast<float>(OverlayMode::Glyph));  // the text between the quads
  EXPECT_EQ(batch.vertices[24].color, PackColor({1, 0, 0, 1}));
}

}  // namespace
}  // namespace cb::render
