#include "platform/nav/NavTypes.h"

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/NavMeshSurface.h"

namespace cb {

// Touch each type's StaticType() here so the scene loader can find it by name.
void RegisterNavTypes() {
  NavMeshSurface::StaticType();
  NavMeshObstacle::StaticType();
  NavMeshAgent::StaticType();
}

}  // namespace cb
