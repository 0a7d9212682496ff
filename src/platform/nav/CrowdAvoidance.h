// How carefully the navigation crowd's walkers steer round each other, per avoidance quality.
#pragma once

class dtCrowd;

namespace cb {

// dtCrowd::init gives every avoidance quality the same settings; this makes qualities 0..3 run from
// cheap to careful. Shared by the engine's crowd and the benchmark that measures Detour on its own.
void SetCrowdAvoidanceQualities(dtCrowd& crowd);

}  // namespace cb
