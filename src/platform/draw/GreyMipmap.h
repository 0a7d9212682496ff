// The next smaller level of a one-channel picture (the font atlas): each pixel the rounded mean of the
// 2 x 2 it covers, as a GPU's mipmap build would make it. Made on the CPU so a software rasteriser
// does not generate code (and hold it) only to shrink the atlas at start-up.
#pragma once

#include <cstdint>
#include <vector>

namespace cb::render {

// `out` becomes the level below `pixels` (width x height, row by row): max(1, width / 2) by
// max(1, height / 2). An odd last row or column of the source is left out, as GL's levels leave it.
void HalveGrey(const std::vector<std::uint8_t>& pixels, int width, int height, std::vector<std::uint8_t>& out);

}  // namespace cb::render
