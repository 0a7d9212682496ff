// A step visits only the bodies to work out which of them touch (islands) and to save the kinematic
// ones' poses; Bullet by itself walks every object it holds. Both must give the same simulation, bit
// for bit, while bodies pile up, fall asleep, are pushed by a kinematic body and come and go.
#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

constexpr float STEP = 0.02f;  // one physics step per frame

struct Pose {
  Vec3 position;
  Quat rotation;
  bool operator==(const Pose&) const = default;
};

// Floor, walls and trigger volumes (the still objects that outnumber bodies in a level), a pile of
// boxes and balls, a kinematic paddle sweeping through it; every 25 frames one body is destroyed and
// a new one dropped for a while, so Bullet's list of objects is reordered as it goes. Poses of every body still
// there, frame by frame.
int asleepAtEnd = 0;

std::vector<std::vector<Pose>> Play(bool walkEveryObject) {
  World w;
  w.GetSystem<PhysicsWorld>().SetWalkEveryObject(walkEveryObject);
  auto still = [&w](Vec3 at, Vec3 size, bool trigger) {
    GameObject& g = w.CreateObject("still");
    g.transform().SetPosition(at);
    auto* box = g.AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
  };
  still(Vec3(0.0f, -0.5f, 0.0f), Vec3(40.0f, 1.0f, 40.0f), false);
  for (int i = 0; i < 40; ++i)
    still(Vec3(-6.0f + 0.3f * static_cast<float>(i), 0.5f, (i % 2) ? 4.0f : -4.0f), Vec3(0.2f, 1.0f, 0.2f), i % 3 == 0);
  std::vector<GameObject*> bodies;
  auto drop = [&w, &bodies](int i) {
    GameObject& g = w.CreateObject("body");
    g.transform().SetPosition(Vec3(w.random().Range(-1.5f, 1.5f), 0.5f + 0.45f * static_cast<float>(i % 12),
                                   w.random().Range(-1.5f, 1.5f)));
    if (i % 2) g.AddComponent<SphereCollider>()->radius = 0.25f;
    else g.AddComponent<BoxCollider>()->size = Vec3(0.4f);
    auto* body = g.AddComponent<Rigidbody>();
    body->SetDrag(0.5f);
    body->SetAngularDrag(2.0f);
    bodies.push_back(&g);
  };
  for (int i = 0; i < 36; ++i) drop(i);
  GameObject& paddle = w.CreateObject("paddle");
  paddle.AddComponent<BoxCollider>()->size = Vec3(0.3f, 0.6f, 2.0f);
  paddle.AddComponent<Rigidbody>()->SetIsKinematic(true);

  std::vector<std::vector<Pose>> frames;
  for (int frame = 0; frame < 700; ++frame) {
    // The paddle sweeps through the pile for a while, then is lifted away: the pile settles and sleeps.
    const float a = static_cast<float>(frame) * 0.03f;
    paddle.transform().SetPosition(frame < 200 ? Vec3(3.0f * std::cos(a), 0.3f, 3.0f * std::sin(a)) : Vec3(0.0f, 20.0f, 0.0f));
    if (frame % 25 == 24 && frame < 350) {
      w.Destroy(*bodies[static_cast<std::size_t>(frame) % bodies.size()]);
      bodies.erase(bodies.begin() + frame % static_cast<int>(bodies.size()));
      drop(frame);
    }
    w.Step(STEP);
    std::vector<Pose>& poses = frames.emplace_back();
    for (GameObject* g : bodies) poses.push_back({g->transform().position(), g->transform().rotation()});
  }
  asleepAtEnd = 0;
  for (GameObject* g : bodies) asleepAtEnd += g->GetComponent<Rigidbody>()->IsSleeping() ? 1 : 0;
  return frames;
}

TEST(BodyWalks, VisitingOnlyTheBodiesSimulatesAsBulletsWalkOverEveryObject) {
  const auto reference = Play(true);
  const auto visited = Play(false);
  ASSERT_EQ(visited.size(), reference.size());
  for (std::size_t f = 0; f < reference.size(); ++f) ASSERT_TRUE(visited[f] == reference[f]) << "frame " << f;
  // The run did what it is for: bodies moved, touched and came to rest.
  EXPECT_NE(reference.front(), reference[300]);
  EXPECT_GT(asleepAtEnd, 10);
}

}  // namespace
}  // namespace cb
