/*
 * Exposes the sprite's fields and operations by name, builds its quad matrix, and keeps the
 * component in the VisualRegistry list from OnEnable to OnDisable.
 */
#include "platform/visual/SpriteRenderer.h"

#include "platform/scene/World.h"
#include "platform/visual/VisualRegistry.h"

namespace cb {

CB_DEFINE_COMPONENT(SpriteRenderer)

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
  t.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("size", &SpriteRenderer::size)
      .Field("billboard", &SpriteRenderer::billboard)
      .Field("flipX", &SpriteRenderer::flipX)
      .Method("SetSprite", &SpriteRenderer::SetSprite)
      .Method("SetEnabled", &Component::SetEnabled);
}

// The scale applies first, in the object's own space, so a flip mirrors about the local Y axis:
// size (2, 1) flipped scales by (-2, 1, 1).
Mat4 SpriteRenderer::worldMatrix() const {
  return transform().localToWorldMatrix() *
         math::TRS(Vec3(0.0f), math::Identity(), Vec3(flipX ? -size.x : size.x, size.y, 1.0f));
}

void SpriteRenderer::OnEnable() {
  VisualRegistry::Join(world().GetSystem<VisualRegistry>().spriteRenderers_, this);
}
void SpriteRenderer::OnDisable() {
  // Without a registry in the world there is no list to leave.
  if (auto* r = world().FindSystem<VisualRegistry>()) VisualRegistry::Leave(r->spriteRenderers_, this);
}

}  // namespace cb
