// cellblock: play | run | check.
#include <cstdio>
#include <cstring>

#include "app/Commands.h"

namespace {
void Usage() {
  std::fprintf(stderr,
               "usage: cellblock play  [--world N] [--save PATH] [--fresh | --reset] [--seed N] [--input FILE] ...\n"
               "       cellblock run   (--world N | --scene FILE) [--seconds T | --frames N] [--dump-store] ...\n"
               "       cellblock check FILE...\n");
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return 2;
  }
  const char* cmd = argv[1];
  if (std::strcmp(cmd, "play") == 0) return cb::app::PlayCommand(argc - 1, argv + 1);
  if (std::strcmp(cmd, "run") == 0) return cb::app::RunCommand(argc - 1, argv + 1);
  if (std::strcmp(cmd, "check") == 0) return cb::app::CheckCommand(argc - 1, argv + 1);
  if (std::strcmp(cmd, "--help") == 0 || std::strcmp(cmd, "help") == 0) {
    Usage();
    return 0;
  }
  std::fprintf(stderr, "cellblock: unknown command '%s'\n", cmd);
  Usage();
  return 2;
}
