// Registers every component type of this folder with the reflection registry.
#pragma once

namespace cb {
void RegisterBaseTypes();
}
