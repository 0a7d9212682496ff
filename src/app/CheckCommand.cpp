// `cellblock check`.
#include <cstdio>

#include "app/Commands.h"

namespace cb::app {

int CheckCommand(int, char**) {
  std::fprintf(stderr, "cellblock check: not built yet\n");
  return 2;
}

}  // namespace cb::app
