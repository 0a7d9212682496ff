// A small yard built in code, for looking at the renderer without any level data (`play --demo`).
#pragma once

namespace cb {
class World;
}

namespace cb::app {
void BuildDemoScene(World& world);
}
