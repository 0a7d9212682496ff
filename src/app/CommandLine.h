// The command line of every `cellblock` command: one CLI11 parser per command, the options several
// commands share (with one range each) and the log options. A command adds an option of its own in one
// line: `cmd.add_flag("--reset", o.reset, "what it does")`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>  // CLI11: options, `--opt=value`, help and version

namespace cb::app {

// Shared limits: the same option takes the same values in every command.
inline constexpr long long MAX_WORLD_INDEX = 999;       // build list entries
inline constexpr long long MAX_FRAMES = 100000000;      // about 19 days at 60 frames a second
inline constexpr long long MAX_SCREEN_PIXELS = 16384;   // a side of --screen
inline constexpr std::uint64_t MAX_SEED = UINT64_MAX;

// A plain decimal whole number in [lo, hi], for `Option::transform`. The text is rewritten in its plain form, so "010" is ten
// (CLI11's own reading would take it as octal) and "-1" never wraps into a huge unsigned value.
CLI::Validator WholeNumber(long long lo, long long hi);
CLI::Validator UnsignedNumber();  // a decimal 0..2^64-1
// A finite number in [lo, hi] ("nan" and "inf" are refused).
CLI::Validator RealNumber(double lo, double hi);

// The parser of `cellblock <name>`: -h/--help and --version, help and version on standard output.
void SetUpCommand(CLI::App& cmd);

// Options more than one command takes, each with its shared range and help text.
CLI::Option* AddWorldOption(CLI::App& cmd, int& world, const std::string& help);
CLI::Option* AddSeedOption(CLI::App& cmd, std::uint64_t& seed);
CLI::Option* AddDataOption(CLI::App& cmd, std::string& data);
CLI::Option* AddSaveOption(CLI::App& cmd, std::string& save, const std::string& help);
CLI::Option* AddInputOption(CLI::App& cmd, std::string& input);
CLI::Option* AddScreenOption(CLI::App& cmd, std::vector<int>& screen, const std::string& help);
CLI::Option* AddFramesOption(CLI::App& cmd, long long& frames, const std::string& help);

// --verbose and --log FILE. By default the game's notes (Info lines: "Count : N", start-up notes) are
// kept off the terminal; warnings and errors always reach standard error.
struct LogOptions {
  bool verbose = false;
  std::string file;
};
void AddLogOptions(CLI::App& cmd, LogOptions& log);
// Sends log lines where the options say. False, with `error` naming the file, when the log file cannot
// be written.
bool ApplyLogOptions(const LogOptions& log, std::string& error);

// The exit status of a parse that ends the command: 0 after printing help or the version, 2 after a bad
// command line (said on standard error with the usage line); -1 when the command should run.
int ParseCommandLine(CLI::App& cmd, int argc, const char* const* argv);

// Says what is wrong with a parsed command line as `cellblock <cmd>: <message>` and the usage line.
// Returns 2, the status of a bad command line.
int CommandLineFault(const CLI::App& cmd, const std::string& message);

std::string ProgramVersion();

}  // namespace cb::app
