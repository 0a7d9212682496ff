/*
 * Works out how many pixels one point covers and gives the UI layout a root rectangle in points,
 * with the matrix that takes it to pixels. Size and root geometry both derive from ScaleFactor,
 * which reads the screen size on each call, so nothing cached can go stale. The canvas is joined
 * to the UISystem only between enable and disable.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>  // scale

#include "platform/scene/World.h"
#include "platform/ui/UISystem.h"

namespace cb {

CB_DEFINE_COMPONENT(Canvas)

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("scaleMode", &Canvas::scaleMode)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::ScaleFactor() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  const Vec2 screen = world().touch().screenSize();
  // Keeps zero or negative sizes out of the divisions and logarithms below.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
    return 1.0f;
  // Blend in log space so that doubling one side and halving the other cancel out.
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  const float match = math::Clamp01(matchWidthOrHeight);
  // Screen 2160x1920 on reference 1080x1920 with match 0.5: logs 1 and 0 blend to 0.5, giving
  // about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::size() const { return world().touch().screenSize() / ScaleFactor(); }

UINodeGeometry Canvas::rootGeometry() const {
  UINodeGeometry g;
  const float s = ScaleFactor();
  g.toScreen = glm::scale(Mat4(1.0f), Vec3(s, s, 1.0f));
  g.rect.min = Vec2(0.0f);
  g.rect.max = size();
  return g;
}

void Canvas::OnEnable() {
  world().GetSystem<UISystem>().Join(*this);
}
void Canvas::OnDisable() {
  if (auto* ui = world().FindSystem<UISystem>()) ui->Leave(*this);
}

}  // namespace cb
