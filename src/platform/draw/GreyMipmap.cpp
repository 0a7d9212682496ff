#include "platform/draw/GreyMipmap.h"

#include <algorithm>

namespace cb::render {

void HalveGrey(const std::vector<std::uint8_t>& pixels, int width, int height, std::vector<std::uint8_t>& out) {
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  // A side of one pixel has no second pixel to average with: it takes the one twice.
  auto at = [&](int x, int y) {
    return static_cast<unsigned>(pixels[static_cast<std::size_t>(std::min(y, height - 1)) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(std::min(x, width - 1))]);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
      out[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>((sum + 2) / 4);
    }
}

}  // namespace cb::render
