// A primitive mesh with a colour, drawn at its object. Visible while the component is active and
// enabled (SetEnabled(false) hides it without hiding the object).
#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/TypeInfo.h"
#include "platform/visual/PrimitiveShape.h"

namespace cb {

class MeshRenderer : public Component {
  CB_COMPONENT(MeshRenderer, Component)
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  Color color{1.0f};
  Vec3 center{0.0f};    // local offset of the primitive from the object's origin
  Vec3 size{1.0f};      // local size of the primitive (see PrimitiveShape)
  Vec3 rotation{0.0f};  // local Euler angles of the primitive, degrees
  bool castShadows = true;

  bool visible() const { return isActiveAndEnabled(); }
  // Object to world times the primitive's own offset, rotation and size: what the renderer draws.
  virtual Mat4 worldMatrix() const;

  void SetColor(const Color& c) { color = c; }

  // The object whose blob shadow this part adds to: the nearest one at or above it that carries
  // anything besides renderers (a character's body, an item, a wall), else the part's own object.
  // Worked out again only after the world's hierarchy or components change.
  const GameObject& shadowOwner() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The primitive's own offset, rotation and size as a matrix, made again only when they change.
  const Mat4& localMatrix() const;

 private:
  mutable Mat4 local_{1.0f};
  mutable Vec3 localFrom_[3] = {Vec3(0.0f), Vec3(1.0f), Vec3(0.0f)};  // center, size, rotation it was made of
  mutable const GameObject* shadowOwner_ = nullptr;
  mutable std::uint64_t shadowOwnerVersion_ = 0;  // the world's structure version it was found at
};

}  // namespace cb
