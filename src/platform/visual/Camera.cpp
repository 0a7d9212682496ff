/*
 * Converts between world positions and screen pixels, and builds the view and projection matrices,
 * from the object's transform and the lens fields. The two point conversions mirror each other, so
 * a change to the projection in one must also be made in the other and in projectionMatrix.
 * Enabling adds the camera to the VisualRegistry, which main() asks for the main camera.
 */
#include "platform/visual/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>  // perspectiveLH_NO

#include "platform/scene/World.h"
#include "platform/visual/VisualRegistry.h"

namespace cb {

CB_DEFINE_COMPONENT(Camera)

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Method("SetFieldOfView", &Camera::SetFieldOfView)
      .Method("SetEnabled", &Component::SetEnabled);
}

Camera* Camera::main(World& world) {
  const VisualRegistry* r = world.FindSystem<VisualRegistry>();
  return r ? r->mainCamera() : nullptr;
}

void Camera::OnEnable() {
  VisualRegistry::Join(world().GetSystem<VisualRegistry>().cameras_, this);
}
void Camera::OnDisable() {
  if (auto* r = world().FindSystem<VisualRegistry>()) VisualRegistry::Leave(r->cameras_, this);
}

Vec2 Camera::screenSize() const { return world().touch().screenSize(); }

float Camera::aspect() const {
  const Vec2 s = screenSize();
  // A screen of zero height counts as square, which avoids dividing by zero.
  return s.y > 0.0f ? s.x / s.y : 1.0f;
}

namespace {
// 1 / tan(half the vertical field of view).
float Focal(float fovDegrees) { return 1.0f / std::tan(0.5f * fovDegrees * math::DEG2RAD); }
}  // namespace

Vec3 Camera::WorldToScreenPoint(const Vec3& worldPoint) const {
  const Transform& t = transform();
  const Vec3 local = glm::inverse(t.rotation()) * (worldPoint - t.position());
  const float f = Focal(fieldOfView);
  // A point in the camera's own plane has no projection; keep it finite.
  const float z = std::fabs(local.z) < 1e-6f ? (local.z < 0.0f ? -1e-6f : 1e-6f) : local.z;
  // With a 90 degree field of view f is 1; on a 200 by 100 screen, local (2, 1, 2) gives ndc (0.5,
  // 0.5) and so pixel (150, 75). The depth returned is the real local.z, not the adjusted z.
  const Vec2 ndc(local.x * f / (aspect() * z), local.y * f / z);
  const Vec2 size = screenSize();
  return {(ndc.x + 1.0f) * 0.5f * size.x, (ndc.y + 1.0f) * 0.5f * size.y, local.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screenPoint) const {
  const Vec2 size = screenSize();
  const float f = Focal(fieldOfView);
  const Vec2 ndc(size.x > 0.0f ? screenPoint.x / size.x * 2.0f - 1.0f : 0.0f,
                 size.y > 0.0f ? screenPoint.y / size.y * 2.0f - 1.0f : 0.0f);
  const Vec3 local(ndc.x * aspect() / f * screenPoint.z, ndc.y / f * screenPoint.z, screenPoint.z);
  return transform().position() + transform().rotation() * local;
}

Camera::Ray Camera::ScreenPointToRay(const Vec2& screenPoint) const {
  const Vec3 onNear = ScreenToWorldPoint(Vec3(screenPoint, nearClipPlane));
  // A second point one unit deeper gives the direction. Away from the screen's centre the two lie
  // more than one unit apart, hence the normalizing.
  const Vec3 farther = ScreenToWorldPoint(Vec3(screenPoint, nearClipPlane + 1.0f));
  Ray r;
  r.origin = onNear;
  r.direction = glm::normalize(farther - onNear);
  return r;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // The object's scale is left out, so scaling it does not distort the view.
  return glm::inverse(math::TRS(t.position(), t.rotation(), Vec3(1.0f)));
}

Mat4 Camera::projectionMatrix() const {
  return glm::perspectiveLH_NO(fieldOfView * math::DEG2RAD, aspect(), nearClipPlane, farClipPlane);
}

}  // namespace cb
