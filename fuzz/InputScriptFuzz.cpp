// Input scripts for headless runs: any text is parsed or refused with its line, and a parsed script
// plays through the touch input without trouble.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/InputScript.h"
#include "platform/services/TouchInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  cb::InputScript script;
  std::string error;
  if (!script.Parse(text, "fuzz.txt", error)) {
    if (error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  cb::TouchInput touch;
  cb::InputScriptPlayer player(script);
  std::vector<std::string> screenshots;
  double now = 0.0;
  for (int frame = 0; frame < 100000 && !player.finished(); ++frame) {
    now = script.events()[0].time + frame * (1.0 / 60.0);
    player.Pump(now, touch, &screenshots);
    touch.Process(now);
  }
  return 0;
}
