// The camera's projection: known points on the screen, the renderer's matrices agreeing with it, rays
// back through the screen, and which camera is the main one.
#include <gtest/gtest.h>

#include "platform/scene/World.h"
#include "platform/visual/Camera.h"
#include "platform/visual/VisualRegistry.h"

namespace cb {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST(Camera, WorldToScreenPointOfKnownPoints) {
  World world;
  world.touch().SetScreenSize({1080.0f, 1920.0f});
  GameObject& g = world.CreateObject("cam");
  auto* cam = g.AddComponent<Camera>();
  cam->fieldOfView = 90.0f;  // tan(45) = 1: at depth d the screen's half height spans d world units
  const float aspect = 1080.0f / 1920.0f;

  struct Case {
    const char* what;
    Vec3 world;
    Vec3 screen;
  };
  const Case cases[] = {
      {"straight ahead lands on the centre", {0, 0, 10}, {540, 960, 10}},
      {"top edge at depth 10 is 10 units up", {0, 10, 10}, {540, 1920, 10}},
      {"bottom-left corner", {-10 * aspect, -10, 10}, {0, 0, 10}},
      {"right edge, half way down", {5 * aspect, -2.5f, 5}, {1080, 480, 5}},
  };
  for (const Case& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 0.05f, c.what);

  // Moved and turned to look along -X (yaw 270): a point 4 units along -X from it is on the centre.
  g.transform().SetPosition({3, 1, 0});
  g.transform().SetEulerAngles({0, 270, 0});
  ExpectNear(cam->WorldToScreenPoint({-1, 1, 0}), {540, 960, 4}, 0.05f, "turned camera");
  // Looking along -X with +Y up, its right hand points along +Z.
  EXPECT_GT(cam->WorldToScreenPoint({-1, 1, 1}).x, 540.0f) << "turned camera: right is +Z";
  EXPECT_LT(cam->WorldToScreenPoint({5, 1, 0}).z, 0.0f) << "a point behind has negative depth";
}

TEST(Camera, MatricesRaysAndScreenToWorldAgreeWithTheProjection) {
  World world;
  world.touch().SetScreenSize({800.0f, 600.0f});
  GameObject& g = world.CreateObject("cam");
  auto* cam = g.AddComponent<Camera>();
  cam->fieldOfView = 50.0f;
  g.transform().SetPosition({2, 8, -6});
  g.transform().SetEulerAngles({40, 20, 0});

  const Vec3 points[] = {{0, 0, 0}, {3, 1, 2}, {-4, 0.5f, 5}};
  for (const Vec3& p : points) {
    const Vec3 s = cam->WorldToScreenPoint(p);
    const Vec4 clip = cam->projectionMatrix() * cam->viewMatrix() * Vec4(p, 1.0f);
    const Vec2 fromMatrices((clip.x / clip.w + 1) * 0.5f * 800, (clip.y / clip.w + 1) * 0.5f * 600);
    EXPECT_NEAR(s.x, fromMatrices.x, 0.05f);
    EXPECT_NEAR(s.y, fromMatrices.y, 0.05f);
    EXPECT_NEAR(clip.w, s.z, 1e-3f) << "depth is the view-space z";

    ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-3f, "screen to world undoes world to screen");
    const Camera::Ray ray = cam->ScreenPointToRay({s.x, s.y});
    const Vec3 along = p - ray.origin;
    EXPECT_NEAR(glm::length(glm::cross(along, ray.direction)), 0.0f, 1e-3f) << "the ray passes the point";
    EXPECT_GT(glm::dot(along, ray.direction), 0.0f);
  }
  // Near and far planes map to the ends of the depth range.
  const Mat4 pv = cam->projectionMatrix() * cam->viewMatrix();
  const Vec4 nearClip = pv * Vec4(g.transform().position() + g.transform().forward() * cam->nearClipPlane, 1);
  const Vec4 farClip = pv * Vec4(g.transform().position() + g.transform().forward() * cam->farClipPlane, 1);
  EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-3f);
  EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-3f);
}

TEST(Camera, MainIsTheFirstTaggedMainCameraElseTheFirstActive) {
  World world;
  EXPECT_EQ(Camera::main(world), nullptr);
  auto* first = world.CreateObject("minimap").AddComponent<Camera>();
  EXPECT_EQ(Camera::main(world), first) << "untagged: the first camera";
  GameObject& mainObject = world.CreateObject("main");
  mainObject.SetTag("MainCamera");
  auto* tagged = mainObject.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(world), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(world), first) << "a disabled camera leaves the list";
  world.DestroyImmediate(first->gameObject());
  EXPECT_EQ(Camera::main(world), nullptr);
  EXPECT_TRUE(world.GetSystem<VisualRegistry>().cameras().empty());
}

}  // namespace
}  // namespace cb
