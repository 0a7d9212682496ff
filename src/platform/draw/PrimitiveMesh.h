// Vertex data of the primitive shapes, built once. Each fills the unit cube centred on the origin, as the
// renderer components size them: a box of edge 1, a sphere of diameter 1, a cylinder and a cone 1 tall
// on a base 1 wide, a 1 x 1 plane in XZ. A capsule is drawn as a cylinder between two spheres (so its
// ends stay round however it is stretched); its own mesh is the squashed sphere used when it is flat.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/draw/DrawList.h"

namespace cb::render {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

MeshData BuildPrimitive(Shape shape);

}  // namespace cb::render
