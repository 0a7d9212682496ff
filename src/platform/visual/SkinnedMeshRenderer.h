// A character body: a primitive look like MeshRenderer plus blend shapes. Each blend shape swells the
// primitive toward its `scale` as its weight goes from 0 to 100 (weights beyond that keep going); the
// shapes' effects add up. The renderer lists it with the mesh renderers.
#pragma once

#include <string>
#include <vector>

#include "platform/visual/MeshRenderer.h"

namespace cb {

struct BlendShape {
  std::string name;
  Vec3 scale{1.0f};     // local size multiplier at weight 100
  float weight = 0.0f;  // usually 0..100

  static void ReflectStruct(StructBuilder<BlendShape>& b) {
    b.Field("name", &BlendShape::name).Field("scale", &BlendShape::scale).Field("weight", &BlendShape::weight);
  }
};

class SkinnedMeshRenderer : public MeshRenderer {
  CB_COMPONENT(SkinnedMeshRenderer, MeshRenderer)
 public:
  std::vector<BlendShape> blendShapes;

  int blendShapeCount() const { return static_cast<int>(blendShapes.size()); }
  // An index outside 0..count-1 reads 0 and is ignored when set (one warning naming the object).
  float GetBlendShapeWeight(int index) const;
  void SetBlendShapeWeight(int index, float weight);
  int GetBlendShapeIndex(const std::string& name) const;  // -1 when absent

  Vec3 blendedScale() const;  // the size multiplier the current weights give
  Mat4 worldMatrix() const override;

 private:
  bool warned_ = false;
};

}  // namespace cb
