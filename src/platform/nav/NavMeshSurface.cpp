/*
 * Exposes the surface's settings by name and hands its build to the NavigationWorld, which reads
 * them only while building, so a later change waits for the next build.
 */
#include "platform/nav/NavMeshSurface.h"

#include "platform/nav/NavigationWorld.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(NavMeshSurface)

void NavMeshSurface::Reflect(TypeBuilder<NavMeshSurface>& t) {
  t.Field("center", &NavMeshSurface::center)
      .Field("size", &NavMeshSurface::size)
      .Field("buildFloor", &NavMeshSurface::buildFloor)
      .Field("layerMask", &NavMeshSurface::layerMask)
      .Field("agentRadius", &NavMeshSurface::agentRadius)
      .Field("agentHeight", &NavMeshSurface::agentHeight)
      .Field("agentClimb", &NavMeshSurface::agentClimb)
      .Field("maxSlope", &NavMeshSurface::maxSlope)
      .Field("voxelSize", &NavMeshSurface::voxelSize)
      .Field("tileSize", &NavMeshSurface::tileSize)
      .Method("BuildNavMesh", &NavMeshSurface::BuildNavMeshAction);
}

void NavMeshSurface::Start() { BuildNavMesh(); }

// The world holds one mesh: building a second surface replaces the first's. The old mesh is freed
// before any check, so false leaves none.
bool NavMeshSurface::BuildNavMesh() { return world().GetSystem<NavigationWorld>().Build(*this); }

}  // namespace cb
