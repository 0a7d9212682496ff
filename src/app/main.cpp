// cellblock: play | run | check. Each command parses its own options (app/CommandLine.h).
#include <cstdio>
#include <cstring>

#include "app/CommandLine.h"
#include "app/Commands.h"

namespace {

const char* USAGE =
    "usage: cellblock play  [OPTIONS]    the game in a window\n"
    "       cellblock run   [OPTIONS]    a world or scene headless, with a summary\n"
    "       cellblock check FILE...      validates scene, prefab, build and animator files\n"
    "`cellblock COMMAND --help` lists a command's options; --version prints the version.\n";

}  // namespace

// Picks the command by its first word and returns that command's exit status. Asking for help
// prints to standard output with status 0; a missing or unknown command prints to standard error
// with status 2.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  const char* cmd = argv[1];
  // Shifting by one makes the command word the handler's argv[0], where a parser expects the
  // program name: `cellblock run --world 0` arrives as 3 arguments, "run", "--world" and "0".
  if (std::strcmp(cmd, "play") == 0) return cb::app::PlayCommand(argc - 1, argv + 1);
  if (std::strcmp(cmd, "run") == 0) return cb::app::RunCommand(argc - 1, argv + 1);
  if (std::strcmp(cmd, "check") == 0) return cb::app::CheckCommand(argc - 1, argv + 1);
  if (std::strcmp(cmd, "--help") == 0 || std::strcmp(cmd, "-h") == 0 || std::strcmp(cmd, "help") == 0) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (std::strcmp(cmd, "--version") == 0) {
    std::printf("%s\n", cb::app::ProgramVersion().c_str());
    return 0;
  }
  std::fprintf(stderr, "cellblock: unknown command '%s'\n%s", cmd, USAGE);
  return 2;
}
