/*
 * Builds the matrix that stands a bar's quad in the world, and joins the UISystem on enabling and
 * leaves it on disabling.
 */
#include "platform/ui/WorldBar.h"

#include "platform/scene/World.h"
#include "platform/ui/UISystem.h"
#include "platform/visual/Camera.h"

namespace cb {

CB_DEFINE_COMPONENT(WorldBar)

void WorldBar::Reflect(TypeBuilder<WorldBar>& t) {
  t.Field("offset", &WorldBar::offset)
      .Field("billboard", &WorldBar::billboard)
      .Field("size", &WorldBar::size)
      .Field("backgroundColor", &WorldBar::backgroundColor);
}

Mat4 WorldBar::worldMatrix(const Camera* camera) const {
  const Transform& t = transform();
  const Quat facing = billboard && camera ? camera->transform().rotation() : t.rotation();
  // The offset is added in world axes, so turning or scaling the object does not change it; size
  // stretches only X and Y.
  return math::TRS(t.position() + offset, facing, t.lossyScale() * Vec3(size, 1.0f));
}

void WorldBar::OnEnable() {
  world().GetSystem<UISystem>().Join(*this);
}
void WorldBar::OnDisable() {
  if (auto* ui = world().FindSystem<UISystem>()) ui->Leave(*this);
}

}  // namespace cb
