#include "platform/nav/CrowdAvoidance.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cstring>

namespace cb {

void SetCrowdAvoidanceQualities(dtCrowd& crowd) {
  const int divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
  for (int q = 0; q < 4; ++q) {
    dtObstacleAvoidanceParams ap;
    std::memcpy(&ap, crowd.getObstacleAvoidanceParams(0), sizeof(ap));
    ap.velBias = 0.5f;
    ap.adaptiveDivs = static_cast<unsigned char>(divs[q]);
    ap.adaptiveRings = static_cast<unsigned char>(rings[q]);
    ap.adaptiveDepth = static_cast<unsigned char>(depth[q]);
    crowd.setObstacleAvoidanceParams(q, &ap);
  }
}

void SetCrowdAgentParams(dtCrowdAgentParams& p, float radius, float height, float acceleration, float speed,
                         int avoidanceQuality) {
  p = dtCrowdAgentParams{};
  p.radius = radius;
  p.height = height;
  p.maxAcceleration = std::max(0.0f, acceleration);
  p.maxSpeed = std::max(0.0f, speed);
  p.collisionQueryRange = p.radius * 12.0f;
  p.pathOptimizationRange = p.radius * 30.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE |
                  DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(avoidanceQuality, 0, 3));
  // Keeping apart pushes at most half the agent's own speed: a push as strong as its speed cancels its
  // way to a spot behind a neighbour (walkers on one line then stand facing each other for good).
  p.separationWeight = 0.5f * p.maxSpeed;
  p.queryFilterType = 0;
}

float CornerPathDistance(const dtCrowdAgent& agent) {
  float d = 0.0f;
  const float* prev = agent.npos;
  for (int i = 0; i < agent.ncorners; ++i) {
    d += dtVdist(prev, &agent.cornerVerts[i * 3]);
    prev = &agent.cornerVerts[i * 3];
  }
  if (agent.ncorners == 0 || !(agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END))
    d += dtVdist(prev, agent.targetPos);
  return d;
}

}  // namespace cb
