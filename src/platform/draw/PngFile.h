// Writes RGBA pixels (top row first) as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cb::render {

// False with a reason naming the file when it cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace cb::render
