// How the navigation crowd's walkers are set up and how carefully they steer round each other.
// Shared by the engine's crowd and the benchmark that measures Detour on its own, so both walk alike.
#pragma once

class dtCrowd;
struct dtCrowdAgent;
struct dtCrowdAgentParams;

namespace cb {

// dtCrowd::init gives every avoidance quality the same settings; this makes qualities 0..3 run from
// cheap to careful.
void SetCrowdAvoidanceQualities(dtCrowd& crowd);

// A walker's crowd settings from a NavMeshAgent's size, acceleration, speed and avoidance quality
// (0..3). The radius is taken as given: the caller keeps it within the crowd's largest radius.
void SetCrowdAgentParams(dtCrowdAgentParams& p, float radius, float height, float acceleration, float speed,
                         int avoidanceQuality);

// How far a walker with a path still has to go: along its next corners, then straight on to its
// target when they do not reach it.
float CornerPathDistance(const dtCrowdAgent& agent);

}  // namespace cb
