// The program's commands. Each returns the process exit status (0 fine, 2 bad input or faults).
#pragma once

namespace cb::app {
int PlayCommand(int argc, char** argv);   // argv[0] is "play"
int RunCommand(int argc, char** argv);    // argv[0] is "run"
int CheckCommand(int argc, char** argv);  // argv[0] is "check"
}
