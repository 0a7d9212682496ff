// A flat picture in the world: a named sprite tinted by a colour on a quad of `size` world units in
// the object's XY plane, or turned to face the camera when `billboard` is set.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

class SpriteRenderer : public Component {
  CB_COMPONENT(SpriteRenderer, Component)
 public:
  std::string sprite;  // sprite name; empty draws a plain quad of `color`
  Color color{1.0f};
  Vec2 size{1.0f};     // world units
  bool billboard = false;
  bool flipX = false;

  bool visible() const { return isActiveAndEnabled(); }
  Mat4 worldMatrix() const;  // the quad's pose and size (ignores `billboard`: the renderer applies it)

  void SetSprite(const std::string& name) { sprite = name; }
  void SetColor(const Color& c) { color = c; }

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace cb
