/*
 * Turns a label laid out in points into a world matrix, and ties its place in the UISystem to
 * being enabled.
 */
#include "platform/ui/WorldText.h"

#include "platform/scene/World.h"
#include "platform/ui/UISystem.h"
#include "platform/visual/Camera.h"

namespace cb {

CB_DEFINE_COMPONENT(WorldText)

void WorldText::Reflect(TypeBuilder<WorldText>& t) {
  t.Field("offset", &WorldText::offset)
      .Field("billboard", &WorldText::billboard)
      .Field("worldUnitsPerPoint", &WorldText::worldUnitsPerPoint)
      .Field("size", &WorldText::size);
}

Mat4 WorldText::worldMatrix(const Camera* camera) const {
  const Transform& t = transform();
  const Quat facing = billboard && camera ? camera->transform().rotation() : t.rotation();
  // One factor scales all three axes: at 0.01 and an object scale of 1, the default 300 by 80 box
  // measures 3 by 0.8 units.
  return math::TRS(t.position() + offset, facing, t.lossyScale() * worldUnitsPerPoint);
}

void WorldText::OnEnable() {
  world().GetSystem<UISystem>().Join(*this);
}
void WorldText::OnDisable() {
  if (auto* ui = world().FindSystem<UISystem>()) ui->Leave(*this);
}

}  // namespace cb
