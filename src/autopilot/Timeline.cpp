/*
 * Keeps the reached goals in the order they were added, finding them by exact text.
 */
#include "autopilot/Timeline.h"

namespace cb {

bool Timeline::Has(const std::string& what) const {
  for (const Entry& e : entries_)
    if (e.what == what) return true;
  return false;
}

void Timeline::Print(std::FILE* out) const {
  for (const Entry& e : entries_) {
    // 754.5 s gives 12 whole minutes and leaves 34.5 s.
    const int minutes = static_cast<int>(e.time / 60.0);
    std::fprintf(out, "  %02d:%04.1f  %s\n", minutes, e.time - 60.0 * minutes, e.what.c_str());
  }
}

}  // namespace cb
