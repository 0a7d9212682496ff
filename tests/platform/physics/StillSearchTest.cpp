// A still collider joining or moving searches only Bullet's tree of what moves while no body stands
// among the still things, and counts what the left-out search would have met. Played both ways, a
// room's stack filling and emptying under a walker, falling balls and a body whose second collider
// settles among the still things must give the same simulation and the same trigger callbacks, bit
// for bit; and every search left out is walked after all, to check it would have met nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

constexpr float STEP = 1.0f / 60.0f;  // frames as in play: a physics step most frames, not all

std::vector<std::string>* g_log = nullptr;

// Writes each trigger callback it gets, with the frame.
class StillSearchNoticer : public Component {
  CB_COMPONENT(StillSearchNoticer, Component)
 public:
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }

 private:
  void Note(const char* what, Collider& other) {
    if (g_log)
      g_log->push_back(std::to_string(world().time().frameCount) + " " + what + " " + gameObject().name() + "/" +
                       other.gameObject().name());
  }
};
CB_DEFINE_COMPONENT(StillSearchNoticer)
void StillSearchNoticer::Reflect(TypeBuilder<StillSearchNoticer>&) {}

struct Pose {
  Vec3 position;
  Quat rotation;
  bool operator==(const Pose&) const = default;
};

struct Played {
  std::vector<std::vector<Pose>> frames;
  std::vector<std::string> log;
  std::uint64_t leftOut = 0;
};

Played Play(bool searchStillTree) {
  Played out;
  g_log = &out.log;
  World w;
  PhysicsWorld& physics = w.GetSystem<PhysicsWorld>();
  physics.SetSearchStillTree(searchStillTree);
  physics.SetCheckLeftOutSearches(true);
  auto box = [&w](const std::string& name, Vec3 at, Vec3 size, bool trigger) -> GameObject& {
    GameObject& g = w.CreateObject(name);
    g.transform().SetPosition(at);
    auto* c = g.AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    if (trigger) g.AddComponent<StillSearchNoticer>();
    return g;
  };
  box("floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(60.0f, 1.0f, 60.0f), false);
  for (int i = 0; i < 30; ++i)  // posts and trigger volumes around the room, across several columns
    box("post" + std::to_string(i), Vec3(-14.0f + static_cast<float>(i), 0.5f, (i % 2) ? 3.0f : -3.0f),
        Vec3(0.4f, 1.0f, 0.4f), i % 3 == 0);

  // The walker: a kinematic body going round through the stack, noticed by the pick-ups.
  GameObject& walker = w.CreateObject("walker");
  walker.AddComponent<BoxCollider>()->size = Vec3(0.6f, 1.8f, 0.6f);
  walker.AddComponent<Rigidbody>()->SetIsKinematic(true);
  // A body with a second collider (a trigger of its own in Bullet, moving with the body): once the
  // body sleeps that collider settles among the still things, and searches walk both trees again.
  GameObject& crate = w.CreateObject("crate");
  crate.transform().SetPosition(Vec3(6.0f, 1.0f, 6.0f));
  crate.AddComponent<BoxCollider>()->size = Vec3(0.8f);
  auto* reach = crate.AddComponent<SphereCollider>();
  reach->radius = 1.5f;
  reach->isTrigger = true;
  crate.AddComponent<Rigidbody>();
  std::vector<GameObject*> bodies{&crate};

  std::vector<GameObject*> stack;
  for (int frame = 0; frame < 900; ++frame) {
    const float a = static_cast<float>(frame) * 0.02f;
    walker.transform().SetPosition(Vec3(4.0f * std::cos(a), 0.9f, 4.0f * std::sin(a)));
    if (frame % 6 == 0 && stack.size() < 40) {
      // A pick-up made at the stack's foot, then laid in its place: two searches, as in a room.
      GameObject& made = box("pickup" + std::to_string(frame), Vec3(0.0f, 0.15f, 0.0f), Vec3(0.5f, 0.4f, 0.4f), true);
      const int slot = static_cast<int>(stack.size());
      made.transform().SetPosition(Vec3(0.6f * static_cast<float>(slot % 4), 0.15f + 0.4f * static_cast<float>(slot / 4 % 5),
                                        0.5f * static_cast<float>(slot / 20)));
      stack.push_back(&made);
    }
    if (frame % 50 == 49 && !stack.empty()) {  // collected
      w.Destroy(*stack.front());
      stack.erase(stack.begin());
    }
    if (frame % 90 == 10 && frame < 600) {  // a ball dropped on the stack, to roll off and rest
      GameObject& ball = w.CreateObject("ball" + std::to_string(frame));
      ball.transform().SetPosition(Vec3(0.4f + 0.1f * static_cast<float>(frame % 7), 3.0f, 0.3f));
      ball.AddComponent<SphereCollider>()->radius = 0.2f;
      ball.AddComponent<Rigidbody>();
      bodies.push_back(&ball);
    }
    if (frame == 500) {  // a pick-up made beside the sleeping crate: its trigger must notice it
      box("beside crate", Vec3(6.5f, 0.2f, 6.0f), Vec3(0.5f, 0.4f, 0.4f), true);
    }
    if (frame == 700) crate.transform().SetPosition(Vec3(6.0f, 2.0f, -6.0f));  // woken and moved away
    w.Step(STEP);
    std::vector<Pose>& poses = out.frames.emplace_back();
    for (GameObject* g : bodies) poses.push_back({g->transform().position(), g->transform().rotation()});
  }
  out.leftOut = physics.searchesLeftOut();
  g_log = nullptr;
  return out;
}

TEST(StillSearch, LeavingOutTheStillTreeSimulatesAndNoticesAsSearchingEverything) {
  const Played reference = Play(true);
  const Played played = Play(false);
  EXPECT_EQ(reference.leftOut, 0u);
  EXPECT_GT(played.leftOut, 100u) << "pick-ups made and laid on the stack left the still tree out";
  ASSERT_EQ(played.frames.size(), reference.frames.size());
  for (std::size_t f = 0; f < reference.frames.size(); ++f)
    ASSERT_TRUE(played.frames[f] == reference.frames[f]) << "frame " << f;
  EXPECT_EQ(played.log, reference.log);
  // The run did what it is for: pick-ups noticed the walker and the crate, balls fell and rested.
  auto noticed = [&](const std::string& what) {
    for (const std::string& line : reference.log)
      if (line.find(what) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(noticed("/walker"));
  EXPECT_TRUE(noticed("enter beside crate/crate"));
  EXPECT_NE(reference.frames[20], reference.frames[400]);
}

}  // namespace
}  // namespace cb
