/*
 * Sends each log line to the installed sink or, without one, to standard error with a prefix for
 * its level. Info, Warning and Error all pass through Write. The sink and the quiet flag are
 * shared by the whole program and are not locked.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace cb {

namespace {
Log::Sink& CurrentSink() {
  // Built on first use, so code that logs during static initialization finds it ready.
  static Log::Sink sink;
  return sink;
}
bool g_quiet = false;
}  // namespace

void Log::Write(Level level, std::string_view line) {
  // A sink receives Info lines even when quiet is set.
  if (const Sink& sink = CurrentSink()) {
    sink(level, line);
    return;
  }
  if (level == Level::Info && g_quiet) return;
  const char* prefix = level == Level::Warning ? "warning: " : (level == Level::Error ? "error: " : "");
  // The length is passed along because a string_view need not end in a NUL.
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

void Log::Info(std::string_view line) { Write(Level::Info, line); }
void Log::Warning(std::string_view line) { Write(Level::Warning, line); }
void Log::Error(std::string_view line) { Write(Level::Error, line); }

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

bool Log::InfoWanted() { return CurrentSink() || !g_quiet; }

LogCapture::LogCapture() {
  // The sink holds `this`, so the capture must stay at its address while installed. Nested
  // captures must end in reverse order for each to restore the right sink.
  previous_ = Log::SetSink([this](Log::Level, std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(std::string_view line) const {
  int n = 0;
  for (const auto& l : lines_) n += l == line ? 1 : 0;
  return n;
}

}  // namespace cb
