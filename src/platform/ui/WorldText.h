// A label standing in the world over its object (prices over stations, counts over racks): the same
// label as on the HUD, placed at the object's position plus `offset`, facing the camera when
// `billboard` is set, sized in points of `worldUnitsPerPoint` world units each.
#pragma once

#include <cstdint>

#include "platform/ui/UIText.h"

namespace cb {

class Camera;

class WorldText : public UIText {
  CB_COMPONENT(WorldText, UIText)
 public:
  Vec3 offset{0.0f};               // world units from the object's position
  bool billboard = true;
  float worldUnitsPerPoint = 0.01f;  // a 36-point line stands 0.36 units tall
  Vec2 size{300.0f, 80.0f};        // the text's box in points, centred on the spot

  // Takes the box's points (centre at the origin, +Y up) to the world; faces `camera` when billboarding
  // (no camera: the object's own rotation).
  Mat4 worldMatrix(const Camera* camera) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class LabelGrid;
  std::uint32_t gridSlot_ = ~0u;  // its place in the world's label grid while enabled
};

}  // namespace cb
