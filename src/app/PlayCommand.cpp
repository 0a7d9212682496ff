// `cellblock play`.
#include <cstdio>

#include "app/Commands.h"

namespace cb::app {

int PlayCommand(int, char**) {
  std::fprintf(stderr, "cellblock play: not built yet\n");
  return 2;
}

}  // namespace cb::app
