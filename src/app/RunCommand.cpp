// `cellblock run`.
#include <cstdio>

#include "app/Commands.h"

namespace cb::app {

int RunCommand(int, char**) {
  std::fprintf(stderr, "cellblock run: not built yet\n");
  return 2;
}

}  // namespace cb::app
