/*
 * Converts easings to their names and back through one table indexed by the enum's value.
 */
#include "platform/core/Ease.h"

namespace cb {

// Must follow the order of the enum in Ease.h. The assertion below compares only the number of
// entries, so two swapped names would still compile.
static constexpr const char* NAMES[] = {
    "Unset",      "Linear",     "InSine",      "OutSine",   "InOutSine", "InQuad",     "OutQuad",
    "InOutQuad",  "InCubic",    "OutCubic",    "InOutCubic", "InQuart",  "OutQuart",   "InOutQuart",
    "InQuint",    "OutQuint",   "InOutQuint",  "InExpo",    "OutExpo",   "InOutExpo",  "InCirc",
    "OutCirc",    "InOutCirc",  "InElastic",   "OutElastic", "InOutElastic", "InBack", "OutBack",
    "InOutBack",  "InBounce",   "OutBounce",   "InOutBounce", "Flash",   "InFlash",    "OutFlash",
    "InOutFlash"};
static_assert(sizeof(NAMES) / sizeof(NAMES[0]) == static_cast<int>(Ease::COUNT), "one name per easing");

const char* EaseName(Ease e) {
  const int i = static_cast<int>(e);
  return i >= 0 && i < static_cast<int>(Ease::COUNT) ? NAMES[i] : "Unset";
}

// Compares exactly, case included: "outQuad" is unknown. `out` keeps its value when nothing
// matches.
bool EaseFromName(std::string_view name, Ease& out) {
  for (int i = 0; i < static_cast<int>(Ease::COUNT); ++i) {
    if (name == NAMES[i]) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

}  // namespace cb
