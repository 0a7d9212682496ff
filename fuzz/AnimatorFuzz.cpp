// Animator controller files: a controller read from any text is either refused with faults or sound
// enough for an animator to play it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/anim/AnimatorController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto controller = cb::AnimatorController::Parse(text, "fuzz.json", error);
  if (!controller && error.empty()) __builtin_trap();  // a refusal always says why
  if (controller) {
    // What an animator relies on: every index in range.
    const int states = static_cast<int>(controller->states().size());
    const int params = static_cast<int>(controller->parameters().size());
    if (controller->defaultState() < 0 || controller->defaultState() >= states) __builtin_trap();
    for (const cb::AnimatorState& s : controller->states())
      for (const cb::AnimatorTransition& t : s.transitions) {
        if (t.to < 0 || t.to >= states) __builtin_trap();
        for (const cb::AnimatorCondition& c : t.conditions)
          if (c.parameter < 0 || c.parameter >= params) __builtin_trap();
      }
  }
  return 0;
}
