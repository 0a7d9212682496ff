// NavMeshSurface: where agents may walk. On its first frame it asks the NavigationWorld to build the
// mesh of its box: the floor at its own height (and the tops of low static colliders), minus the
// volumes of taller static solid colliders, each eroded by the agents' radius. Colliders under a
// NavMeshObstacle are left out of the bake: they cut the mesh only while the obstacle stands.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/LayerMask.h"

namespace cb {

class NavMeshSurface : public Component {
  CB_COMPONENT(NavMeshSurface, Component)
 public:
  Vec3 center{0.0f};             // of the build box, in the object's space (the object's scale ignored)
  Vec3 size{40.0f, 8.0f, 40.0f}; // world units
  bool buildFloor = true;        // a walkable floor across the box at the object's height
  LayerMask layerMask = LayerMask::Everything();  // colliders that shape the mesh
  float agentRadius = 0.5f;      // clearance kept from walls and obstacles
  float agentHeight = 1.8f;
  float agentClimb = 0.3f;       // steps this high are walked over; colliders this low are floor
  float maxSlope = 45.0f;        // degrees
  float voxelSize = 0.2f;        // world units per cell; finer is slower to build
  int tileSize = 48;             // cells per tile side; obstacles rebuild whole tiles

  void Start() override;
  // Builds (or rebuilds) the mesh now. False when nothing walkable was found.
  bool BuildNavMesh();
  void BuildNavMeshAction() { BuildNavMesh(); }  // for action lists
};

}  // namespace cb
