/*
 * Checks that the buffer covers the picture, then has stb write it as a four-channel PNG.
 */
#include "platform/draw/PngFile.h"

#include <stb_image_write.h>

namespace cb::render {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
  // The cast comes first so that the product is computed in size_t, not int.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    error = path + ": no picture to write";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = path + ": cannot write the PNG file";
    return false;
  }
  return true;
}

}  // namespace cb::render
