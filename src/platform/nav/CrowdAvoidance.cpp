#include "platform/nav/CrowdAvoidance.h"

#include <DetourCrowd.h>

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

}  // namespace cb
