// A small yard built in code, for looking at the renderer without any level data (`play --demo`).
#pragma once

namespace cb {
class World;
}

namespace cb::app {
void BuildDemoScene(World& world);
// The demo yard crowded with 2,000 more primitives and 300 price labels, to watch the frame cost (F3).
void AddDemoCrowd(World& world);
}
