/*
 * Gives each progression status its lower-case word, as written into analytics lines; a value
 * outside the enum gives "unknown".
 */
#include "platform/services/Analytics.h"

namespace cb {

const char* ProgressionStatusName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  return "unknown";
}

}  // namespace cb
