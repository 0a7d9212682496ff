/*
 * Works out where a primitive is drawn and which object its blob shadow belongs to. The local
 * matrix and the shadow owner are cached in mutable members, so even const calls write to the
 * component and must not overlap on one renderer. It is listed in the VisualRegistry from OnEnable
 * to OnDisable.
 */
#include "platform/visual/MeshRenderer.h"

#include "platform/scene/World.h"
#include "platform/visual/VisualRegistry.h"

namespace cb {

CB_DEFINE_COMPONENT(MeshRenderer)

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field("shape", &MeshRenderer::shape)
      .Field("color", &MeshRenderer::color)
      .Field("center", &MeshRenderer::center)
      .Field("size", &MeshRenderer::size)
      .Field("rotation", &MeshRenderer::rotation)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Method("SetEnabled", &Component::SetEnabled);
}

const Mat4& MeshRenderer::localMatrix() const {
  // The sources are public fields that can change without a setter, so they are compared on each
  // call.
  if (center != localFrom_[0] || size != localFrom_[1] || rotation != localFrom_[2]) {
    local_ = math::TRS(center, math::Euler(rotation), size);
    localFrom_[0] = center;
    localFrom_[1] = size;
    localFrom_[2] = rotation;
  }
  return local_;
}

Mat4 MeshRenderer::worldMatrix() const { return transform().localToWorldMatrix() * localMatrix(); }

const GameObject& MeshRenderer::shadowOwner() const {
  const std::uint64_t version = world().structureVersion();
  if (shadowOwnerVersion_ == version) return *shadowOwner_;
  // Stands as the answer if the walk to the root finds only renderers.
  shadowOwner_ = &gameObject();
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    bool other = false;
    // Classes derived from MeshRenderer pass the cast too, so they do not make an object an owner.
    for (const auto& c : g.components())
      if (!dynamic_cast<const MeshRenderer*>(c.get())) {
        other = true;
        break;
      }
    if (other) {
      shadowOwner_ = &g;
      break;
    }
  }
  shadowOwnerVersion_ = version;
  return *shadowOwner_;
}

void MeshRenderer::OnEnable() {
  VisualRegistry::Join(world().GetSystem<VisualRegistry>().meshRenderers_, this);
}
void MeshRenderer::OnDisable() {
  if (auto* r = world().FindSystem<VisualRegistry>()) VisualRegistry::Leave(r->meshRenderers_, this);
}

}  // namespace cb
