// The data-folder rule moved to platform/core/DataPath.h so every engine module that opens a file named
// in scene data (prefabs, animator controllers, scripts) uses it; kept so older includes still build.
#pragma once

#include "platform/core/DataPath.h"
