// A progress bar standing in the world over its object (a room's production, a hold on a prisoner):
// a filled image drawn over a background, `size` world units, at the object's position plus `offset`,
// facing the camera when `billboard` is set. It never catches touches.
#pragma once

#include <cstdint>

#include "platform/ui/UIImage.h"

namespace cb {

class Camera;

class WorldBar : public UIImage {
  CB_COMPONENT(WorldBar, UIImage)
 public:
  WorldBar() {
    type = ImageType::Filled;
    raycastTarget = false;
    fillAmount = 0.0f;
  }

  Vec3 offset{0.0f};  // world units from the object's position
  bool billboard = true;
  Vec2 size{1.0f, 0.12f};  // world units
  Color backgroundColor{0.0f, 0.0f, 0.0f, 0.5f};

  // Takes the unit quad (-0.5..0.5 in X and Y) to the bar's place and size in the world.
  Mat4 worldMatrix(const Camera* camera) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class LabelGrid;
  std::uint32_t gridSlot_ = ~0u;  // its place in the world's label grid while enabled
};

}  // namespace cb
