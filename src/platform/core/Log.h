// The engine log: plain lines. Lines go to standard error by default; tests install a sink to read them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

class Log {
 public:
  enum class Level { Info, Warning, Error };
  using Sink = std::function<void(Level, std::string_view)>;

  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Error(std::string_view line);
  static void Write(Level level, std::string_view line);

  // Replaces where lines go; an empty sink restores standard error. Returns the previous sink.
  static Sink SetSink(Sink sink);
  static void SetQuiet(bool quiet);  // drops Info lines on standard error (the program's default, see --verbose)
  // True when an Info line would go anywhere (a sink listens, or standard error is not quiet). A line
  // built from numbers in a path that runs often can be skipped when nobody reads it:
  //   if (Log::InfoWanted()) Log::Info("Count : " + std::to_string(n));
  static bool InfoWanted();
};

// Collects every log line while it lives; restores the previous sink when destroyed. For tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;  // some line contains `text`
  int Count(std::string_view line) const;      // lines exactly equal to `line`
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  Log::Sink previous_;
};

}  // namespace cb
