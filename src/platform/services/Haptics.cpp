/*
 * Maps each haptic pattern to its lower-case name. The switch has no default, so compilers that
 * warn about unhandled enumerators can point out a new pattern without a name.
 */
#include "platform/services/Haptics.h"

namespace cb {

const char* HapticPatternName(HapticPattern p) {
  switch (p) {
    case HapticPattern::Success: return "success";
    case HapticPattern::Warning: return "warning";
    case HapticPattern::Failure: return "failure";
    case HapticPattern::Light: return "light";
    case HapticPattern::Medium: return "medium";
    case HapticPattern::Heavy: return "heavy";
    case HapticPattern::Rigid: return "rigid";
    case HapticPattern::Soft: return "soft";
  }
  return "unknown";
}

}  // namespace cb
