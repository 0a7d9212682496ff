/*
 * Turns blend shape weights into a size multiplier for the primitive's world matrix; nothing is
 * cached, so a weight set here or directly in blendShapes counts from the next worldMatrix() call.
 */
#include "platform/visual/SkinnedMeshRenderer.h"

#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace cb {

CB_DEFINE_COMPONENT(SkinnedMeshRenderer)

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
  t.Field("blendShapes", &SkinnedMeshRenderer::blendShapes);
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (index < 0 || index >= blendShapeCount()) return 0.0f;
  return blendShapes[static_cast<std::size_t>(index)].weight;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= blendShapeCount()) {
    if (!warned_)
      Log::Warning("SkinnedMeshRenderer on '" + gameObject().name() + "' has no blend shape " +
                   std::to_string(index) + " (it has " + std::to_string(blendShapeCount()) + ")");
    // Stays set, so a different bad index later is ignored silently too.
    warned_ = true;
    return;
  }
  blendShapes[static_cast<std::size_t>(index)].weight = weight;
}

int SkinnedMeshRenderer::GetBlendShapeIndex(const std::string& name) const {
  // With duplicate names the first one wins.
  for (std::size_t i = 0; i < blendShapes.size(); ++i)
    if (blendShapes[i].name == name) return static_cast<int>(i);
  return -1;
}

Vec3 SkinnedMeshRenderer::blendedScale() const {
  Vec3 s(1.0f);
  // Offsets from 1 add up rather than multiply: x scales 2 at weight 50 and 1.5 at 100 give 1 +
  // 0.5 + 0.5 = 2.
  for (const BlendShape& b : blendShapes) s += (b.scale - Vec3(1.0f)) * (b.weight / 100.0f);
  return s;
}

Mat4 SkinnedMeshRenderer::worldMatrix() const {
  // The blend multiplies size before the rotation, so the swelling follows the primitive's own
  // axes and leaves center in place.
  return transform().localToWorldMatrix() * math::TRS(center, math::Euler(rotation), size * blendedScale());
}

}  // namespace cb
