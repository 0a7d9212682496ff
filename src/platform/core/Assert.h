// Programming-error checks. Outside input (files, saved values, scripts) never goes through these.
#pragma once

namespace cb::detail {
[[noreturn]] void AssertFailed(const char* expr, const char* message, const char* file, int line);
}

#define CB_ASSERT(cond, message)                                             \
  do {                                                                       \
    if (!(cond)) ::cb::detail::AssertFailed(#cond, message, __FILE__, __LINE__); \
  } while (false)
