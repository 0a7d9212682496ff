// A light for the renderer: directional (along its object's forward axis) or a point light.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

enum class LightType { Directional, Point };

template <>
struct EnumInfo<LightType> {
  static constexpr bool defined = true;
  static std::vector<std::pair<std::string, int>> Values() { return {{"Directional", 0}, {"Point", 1}}; }
};

class Light : public Component {
  CB_COMPONENT(Light, Component)
 public:
  LightType type = LightType::Directional;
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  float range = 10.0f;  // world units, point lights only
  bool shadows = true;

  Vec3 direction() const;  // world direction the light travels (directional lights)

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace cb
