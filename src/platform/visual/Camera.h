// A perspective camera. It looks along its object's +Z with +Y up and +X to the right (a left-handed
// view), and projects onto the world's screen: pixels, origin bottom-left, size world.touch().screenSize().
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

class Camera : public Component {
  CB_COMPONENT(Camera, Component)
 public:
  struct Ray {
    Vec3 origin{0.0f};     // on the near plane
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
  };

  float fieldOfView = 60.0f;     // degrees, vertical
  float nearClipPlane = 0.3f;    // world units
  float farClipPlane = 1000.0f;  // world units
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  // The main camera of the world (see VisualRegistry::mainCamera), or null.
  static Camera* main(World& world);

  Vec2 screenSize() const;  // pixels
  float aspect() const;     // width / height

  // x, y: pixels, origin bottom-left; z: world units in front of the camera (negative behind it, where
  // x and y come out mirrored).
  Vec3 WorldToScreenPoint(const Vec3& worldPoint) const;
  // The inverse: a screen point in pixels and a distance in front of the camera to a world point.
  Vec3 ScreenToWorldPoint(const Vec3& screenPoint) const;
  Ray ScreenPointToRay(const Vec2& screenPoint) const;

  // For the renderer: world to view (camera at the origin looking along +Z) and view to clip space
  // (OpenGL depth range -1..1).
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;

  void SetFieldOfView(float degrees) { fieldOfView = degrees; }

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace cb
