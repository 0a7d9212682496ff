// Labels and bars standing over objects in the world: where they are, that they face the camera, and
// what a bar shows for any fill a game writes.
#include <gtest/gtest.h>

#include "platform/scene/World.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/WorldBar.h"
#include "platform/ui/WorldText.h"
#include "platform/visual/Camera.h"

namespace cb {
namespace {

TEST(WorldLabels, StandOverTheirObjectFacingTheCameraAndBarsClampTheirFill) {
  World world;
  GameObject& camObject = world.CreateObject("cam");
  camObject.transform().SetPosition({0, 10, -10});
  camObject.transform().SetEulerAngles({45, 0, 0});
  auto* cam = camObject.AddComponent<Camera>();

  GameObject& station = world.CreateObject("station");
  station.transform().SetPosition({3, 0, 2});
  station.transform().SetEulerAngles({0, 90, 0});
  auto* price = station.AddComponent<WorldText>();
  price->offset = {0, 2, 0};
  price->SetText("20");
  auto* bar = station.AddComponent<WorldBar>();
  bar->offset = {0, 1.5f, 0};

  UISystem& ui = world.GetSystem<UISystem>();
  EXPECT_EQ(ui.worldTexts().size(), 1u);
  EXPECT_EQ(ui.worldBars().size(), 1u);

  const Mat4 m = price->worldMatrix(cam);
  EXPECT_NEAR(m[3].x, 3.0f, 1e-4f);
  EXPECT_NEAR(m[3].y, 2.0f, 1e-4f);
  const Vec3 labelForward = glm::normalize(Vec3(m[2]));
  const Vec3 camForward = camObject.transform().forward();
  EXPECT_NEAR(glm::dot(labelForward, camForward), 1.0f, 1e-4f) << "billboard: faces along the camera's view";
  EXPECT_NEAR(glm::length(Vec3(m[1])), price->worldUnitsPerPoint, 1e-6f) << "a point is worldUnitsPerPoint tall";
  price->billboard = false;
  EXPECT_NEAR(glm::dot(glm::normalize(Vec3(price->worldMatrix(cam)[2])), station.transform().forward()), 1.0f, 1e-4f);

  // A bar over the unit quad: its right edge at half the width from the centre.
  const Vec4 rightEdge = bar->worldMatrix(cam) * Vec4(0.5f, 0, 0, 1);
  EXPECT_NEAR(glm::length(Vec3(rightEdge) - Vec3(3, 1.5f, 2)), bar->size.x * 0.5f, 1e-4f);
  struct Case {
    float written, drawn;
  };
  for (const Case c : {Case{-0.2f, 0.0f}, Case{0.4f, 0.4f}, Case{1.03f, 1.0f}}) {
    bar->fillAmount = c.written;
    EXPECT_FLOAT_EQ(bar->drawnFill(), c.drawn) << c.written;
  }
  EXPECT_FALSE(bar->raycastTarget) << "world bars never block touches";

  station.SetActive(false);
  EXPECT_TRUE(ui.worldTexts().empty());
  EXPECT_TRUE(ui.worldBars().empty());
}

}  // namespace
}  // namespace cb
