// The font atlas's smaller levels: each pixel the rounded mean of the 2 x 2 below it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/draw/GreyMipmap.h"

namespace cb::render {
namespace {

TEST(GreyMipmap, EachPixelIsTheRoundedMeanOfItsSquare) {
  struct Case {
    const char* what;
    int width, height;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> half;
  };
  const Case cases[] = {
      {"two squares side by side, a half rounded up", 4, 2, {0, 4, 200, 255, 1, 1, 255, 255}, {2, 241}},
      {"an odd last row and column left out", 3, 3, {8, 8, 99, 8, 8, 99, 99, 99, 99}, {8}},
      {"a side of one pixel takes it twice", 1, 2, {10, 21}, {16}},
      {"white stays white, black stays black", 2, 4, {255, 255, 255, 255, 0, 0, 0, 0}, {255, 0}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> out;
    HalveGrey(c.pixels, c.width, c.height, out);
    EXPECT_EQ(out, c.half) << c.what;
  }
}

}  // namespace
}  // namespace cb::render
