/*
 * Turns a command's arguments into checked values and decides whether the command goes on. A
 * command first sets up its parser, then adds shared options whose validators test and, for whole
 * numbers, rewrite the text before CLI11 converts it. Parsing then yields either an exit status or
 * -1, and only after -1 are the log options applied. The open log file is process-wide state,
 * because the sink that writes to it outlives the call that installs it.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/Log.h"

namespace cb::app {

namespace {

// Accepts the text only if strtoll consumes all of it: "12x" stops at 'x' and is refused, as is an
// empty text. On refusal `out` is left untouched.
bool ReadWhole(const std::string& text, long long& out) {
  if (text.empty() || text.front() == ' ') return false;
  char* end = nullptr;
  // strtoll reports overflow through errno but doesn't clear it on success, so an old value would
  // refuse a good number.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno || end == text.c_str() || *end) return false;
  out = v;
  return true;
}

// The log file of --log, open for the rest of the run.
struct LogFile {
  std::FILE* file = nullptr;
  ~LogFile() {
    if (file) std::fclose(file);
  }
};
// Built on first use and closed by its destructor at normal program exit, which flushes the last
// buffered lines.
LogFile& TheLogFile() {
  static LogFile log;
  return log;
}

}  // namespace

CLI::Validator WholeNumber(long long lo, long long hi) {
  const std::string what = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
  return CLI::Validator(
      [lo, hi, what](std::string& text) -> std::string {
        long long v = 0;
        // An empty string means accepted to CLI11; other text becomes the error message. Both ends
        // of the range are allowed.
        if (!ReadWhole(text, v) || v < lo || v > hi) return "wants " + what + ", not '" + text + "'";
        text = std::to_string(v);
        return {};
      },
      "");  // the range is in each option's help
}

CLI::Validator UnsignedNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const char* s = text.c_str();
        char* end = nullptr;
        errno = 0;
        const unsigned long long v = std::strtoull(s, &end, 10);
        // The first character must be a digit because strtoull takes a minus sign and wraps: "-1"
        // would become 18446744073709551615. One more than that maximum sets errno and is refused
        // too.
        if (text.empty() || text.front() < '0' || text.front() > '9' || errno || *end)
          return "wants a whole number from 0 to " + std::to_string(MAX_SEED) + ", not '" + text + "'";
        text = std::to_string(v);
        return {};
      },
      "");
}

CLI::Validator RealNumber(double lo, double hi) {
  char range[96];
  std::snprintf(range, sizeof range, "%g to %g", lo, hi);
  const std::string what = range;
  return CLI::Validator(
      [lo, hi, what](std::string& text) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // NaN compares false with both bounds, so the range test alone would let it through;
        // isfinite stops it, and also "1e999", which overflows to infinity.
        if (text.empty() || end == text.c_str() || *end || !std::isfinite(v) || v < lo || v > hi)
          return "wants a number from " + what + ", not '" + text + "'";
        return {};
      },
      "");
}

std::string ProgramVersion() { return std::string("cellblock ") + CB_VERSION; }

void SetUpCommand(CLI::App& cmd) {
  cmd.set_help_flag("-h,--help", "Print this help and exit");
  cmd.set_version_flag("--version", ProgramVersion(), "Print the program's version and exit");
  cmd.get_formatter()->label("Usage", "usage");
  cmd.get_formatter()->column_width(28);
  // Unknown arguments are collected and named by ParseCommandLine in the program's own words.
  cmd.allow_extras();
}

CLI::Option* AddWorldOption(CLI::App& cmd, int& world, const std::string& help) {
  return cmd.add_option("--world", world, help + " (0 to " + std::to_string(MAX_WORLD_INDEX) + ")")
      ->transform(WholeNumber(0, MAX_WORLD_INDEX))
      ->type_name("N");
}

CLI::Option* AddSeedOption(CLI::App& cmd, std::uint64_t& seed) {
  return cmd.add_option("--seed", seed, "Seed of the world's random numbers (default 1): a seed replays a run")
      ->transform(UnsignedNumber())
      ->type_name("N");
}

CLI::Option* AddDataOption(CLI::App& cmd, std::string& data) {
  return cmd.add_option("--data", data, "The data folder (default: the one holding build.json, else ./data)")
      ->type_name("DIR");
}

CLI::Option* AddSaveOption(CLI::App& cmd, std::string& save, const std::string& help) {
  return cmd.add_option("--save", save, help)->type_name("PATH");
}

CLI::Option* AddInputOption(CLI::App& cmd, std::string& input) {
  return cmd
      .add_option("--input", input,
                  "Replay an input script: lines `TIME down|move|up FINGER X Y` or `TIME screenshot PATH`")
      ->type_name("FILE");
}

// The validator runs on each of the two values, so "--screen 0 600" is refused for its width
// alone.
CLI::Option* AddScreenOption(CLI::App& cmd, std::vector<int>& screen, const std::string& help) {
  return cmd.add_option("--screen", screen, help + " (1 to " + std::to_string(MAX_SCREEN_PIXELS) + " each)")
      ->expected(2)
      ->transform(WholeNumber(1, MAX_SCREEN_PIXELS))
      ->type_name("W H");
}

CLI::Option* AddFramesOption(CLI::App& cmd, long long& frames, const std::string& help) {
  return cmd.add_option("--frames", frames, help + " (1 to " + std::to_string(MAX_FRAMES) + ")")
      ->transform(WholeNumber(1, MAX_FRAMES))
      ->type_name("N");
}

void AddLogOptions(CLI::App& cmd, LogOptions& log) {
  cmd.add_flag("--verbose", log.verbose, "Show the game's notes (start-up and per-frame log lines) on the terminal");
  cmd.add_option("--log", log.file, "Write every log line, notes included, to FILE")->type_name("FILE");
}

// Quietness is set even without a log file. The sink is replaced only once the file is open, so it
// starts with a usable handle.
bool ApplyLogOptions(const LogOptions& log, std::string& error) {
  Log::SetQuiet(!log.verbose);
  if (log.file.empty()) return true;
  LogFile& out = TheLogFile();
  // A repeated call closes the earlier file before its handle is overwritten; "w" then empties the
  // new one.
  if (out.file) std::fclose(out.file);
  out.file = std::fopen(log.file.c_str(), "w");
  if (!out.file) {
    error = "cannot write the log file '" + log.file + "'";
    return false;
  }
  // Copied because the sink runs after this call, when the caller's options may be gone.
  const bool verbose = log.verbose;
  // Every line goes to the file; the terminal keeps warnings and errors (and notes with --verbose).
  Log::SetSink([verbose](Log::Level level, std::string_view line) {
    const char* prefix = level == Log::Level::Warning ? "warning: " : (level == Log::Level::Error ? "error: " : "");
    // A string_view need not end in a null character, so the length is passed explicitly.
    std::fprintf(TheLogFile().file, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    if (level != Log::Level::Info || verbose)
      std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
  });
  return true;
}

int CommandLineFault(const CLI::App& cmd, const std::string& message) {
  CLI::Formatter usage;
  usage.label("Usage", "usage");
  std::fprintf(stderr, "%s: %s\n%s(`%s --help` lists every option)\n", cmd.get_name().c_str(), message.c_str(),
               usage.make_usage(&cmd, cmd.get_name()).c_str(), cmd.get_name().c_str());
  return 2;
}

// The help and version exceptions derive from CLI::ParseError, so their handlers must come first;
// otherwise asking for help would end with status 2.
int ParseCommandLine(CLI::App& cmd, int argc, const char* const* argv) {
  try {
    cmd.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(cmd.help().c_str(), stdout);
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    std::fputs(cmd.help("", CLI::AppFormatMode::All).c_str(), stdout);
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::printf("%s\n", e.what());
    return 0;
  } catch (const CLI::ParseError& e) {
    return CommandLineFault(cmd, e.what());
  }
  // Stops at the first leftover. A lone "-" counts as an argument, not an option, hence the size
  // test.
  for (const std::string& extra : cmd.remaining()) {
    if (extra.size() > 1 && extra.front() == '-') return CommandLineFault(cmd, "unknown option '" + extra + "'");
    return CommandLineFault(cmd, "unexpected argument '" + extra + "'");
  }
  return -1;
}

}  // namespace cb::app
