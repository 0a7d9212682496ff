// The build list (build.json): scenes, layers and tags read from any text, checked against the game's
// data folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/data/BuildSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  cb::BuildSettings build;
  cb::Diagnostics faults;
  const bool sound = build.Parse(text, "build.json", CB_SOURCE_DIR "/data", faults);
  if (sound != faults.empty()) __builtin_trap();  // sound exactly when nothing was reported
  return 0;
}
