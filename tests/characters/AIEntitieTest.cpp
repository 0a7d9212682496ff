// The walker base: wandering between the points of a layer, the walk-point registry, the reach test,
// the animation speed and the stop/start hand-over of destinations.
#include <gtest/gtest.h>

#include <vector>

#include "characters/CharactersFixture.h"

namespace cb {
namespace {

using test::CharactersWorld;
using test::Flat;

// Lets walkers roam a small navigation world and checks their destinations, arrivals, animation
// speed and turning, together with the static walk-point lists they draw from. A walker takes a
// point of its layer from the manager, stores a spot near it in WorldDestination, hands that to
// its agent and idles once OnReached is set. This helper tells whether a spot belongs to a point:
// areaRaduis is half the side of a square around it, borders included and height ignored. Some
// tests set the walker's fields by hand to hold one stage still, so the order of those writes and
// the steps counts.
bool InSquare(const Vec3& p, const AIWalkebelPoint& point) {
  const Vec3 c = point.transform().position();
  return std::abs(p.x - c.x) <= point.areaRaduis && std::abs(p.z - c.z) <= point.areaRaduis;
}

TEST(AIEntitie, WandersBetweenSpotsOfItsLayerIdlingBetweenOneAndFourSeconds) {
  CharactersWorld w;
  AIWalkebelPoint& a = w.Point(Vec3(-6.0f, 0.0f, -6.0f), 0);
  AIWalkebelPoint& b = w.Point(Vec3(6.0f, 0.0f, 6.0f), 0);
  AIWalkebelPoint& other = w.Point(Vec3(6.0f, 0.0f, -6.0f), 1);
  AIEntitie& walker = w.Walker(Vec3(0.0f));
  NavMeshAgent& agent = *walker.GetComponent<NavMeshAgent>();

  w.Step();  // the first frame already heads for a spot
  EXPECT_TRUE(InSquare(walker.WorldDestination, a) || InSquare(walker.WorldDestination, b));
  EXPECT_EQ(walker.aIGlobaleManager.Get(), w.manager);
  // Walkers enter themselves in the manager's list, and the single walker must be there once.
  ASSERT_EQ(w.manager->aIEntities.size(), 1u);

  int arrivals = 0, walks = 0, runs = 0;
  Vec3 lastDestination = walker.WorldDestination;
  // Holds the flag of the frame before, so an arrival counts when OnReached turns true and not
  // again in each frame of the idle time.
  bool wasReached = false;
  for (int i = 0; i < 60 * 90; ++i) {
    w.Step();
    EXPECT_FALSE(InSquare(walker.WorldDestination, other)) << "never a spot of another layer";
    // The agent's speed has to change together with IsWalking, also in the frame where a new leg
    // switches between walking and running.
    EXPECT_FLOAT_EQ(agent.speed(), walker.IsWalking ? walker.WalkSpeed : walker.RunSpeed);
    if (walker.OnReached && !wasReached) {
      ++arrivals;
      EXPECT_LT(Flat(walker.transform().position(), walker.WorldDestination), walker.ReachedThreshold);
      EXPECT_GE(walker.m_IdleDuration, 1.0f);
      EXPECT_LE(walker.m_IdleDuration, 4.0f);
    }
    if (walker.WorldDestination != lastDestination) {
      // A new spot only once the idle time drawn for the last one is spent.
      EXPECT_TRUE(InSquare(walker.WorldDestination, a) || InSquare(walker.WorldDestination, b));
      (walker.IsWalking ? walks : runs)++;
      lastDestination = walker.WorldDestination;
    }
    wasReached = walker.OnReached;
  }
  EXPECT_GE(arrivals, 4);
  // The choice is random, so only the order of the two counts is checked and not the exact share.
  EXPECT_GT(walks, runs) << "four in five legs are walked";
}

TEST(AIGlobaleManager, LayersGrowOnDemandPointsAreListedOnceAndAMissingLayerFallsBackToLayerZero) {
  CharactersWorld w;
  AIWalkebelPoint& zero = w.Point(Vec3(0.0f), 0);
  AIWalkebelPoint& three = w.Point(Vec3(3.0f, 0.0f, 0.0f), 3);
  // Taken by reference, so the checks below see every later change to the lists.
  auto& lists = AIGlobaleManager::aIWalkebelPoints;
  // A point on layer 3 needs index 3, so the list grows to four entries and leaves 1 and 2 empty.
  ASSERT_EQ(lists.size(), 4u);
  EXPECT_TRUE(lists[1].empty());
  EXPECT_TRUE(lists[2].empty());

  AIGlobaleManager::AddWalkPoint(&three);
  EXPECT_EQ(lists[3].size(), 1u);
  // Layer 5 has no list at all, which is what leads to layer 0; the repeats are there because the
  // pick is random.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(w.manager->GetRandomWalkPoint(5), &zero);
  EXPECT_EQ(w.manager->GetRandomWalkPoint(3), &three);
  // Layer 1 does have a list, an empty one, so the fallback does not apply and callers must be
  // ready for null.
  EXPECT_EQ(w.manager->GetRandomWalkPoint(1), nullptr) << "an empty layer gives no point";

  AIGlobaleManager::RemoveWalkPoint(&three);
  // Removing a point that is no longer listed changes nothing.
  AIGlobaleManager::RemoveWalkPoint(&three);
  EXPECT_TRUE(lists[3].empty());
  EXPECT_EQ(lists.size(), 4u) << "layer lists are kept";

  // Going inactive takes a point off its list; coming back puts it on again.
  zero.gameObject().SetActive(false);
  EXPECT_TRUE(lists[0].empty());
  zero.gameObject().SetActive(true);
  EXPECT_EQ(lists[0].size(), 1u);

  // A walker without a point anywhere stays where it is.
  AIGlobaleManager::RemoveWalkPoint(&zero);
  // Layer 2 exists but is empty, and layer 0 has just lost its last point, so the walker gets null
  // and takes its own position as destination.
  AIEntitie& walker = w.Walker(Vec3(1.0f, 0.0f, 2.0f), 2);
  w.Step();
  EXPECT_LT(Flat(walker.WorldDestination, Vec3(1.0f, 0.0f, 2.0f)), 1e-4f);
}

TEST(AIEntitie, ReachIgnoresHeightAndMovementSpeedReadsHalfWalkingAndFullRunning) {
  CharactersWorld w;
  w.Point(Vec3(0.0f), 0);
  AIEntitie& walker = w.Walker(Vec3(0.0f));
  walker.StopMoving();
  w.Step();
  // The spot is 0.4 away across the ground but about 3.03 away in space, so it counts as reached
  // only if height is left out.
  walker.WorldDestination = walker.transform().position() + Vec3(0.4f, 3.0f, 0.0f);
  w.Step();
  EXPECT_TRUE(walker.OnReached);

  Animator& anim = *walker.GetComponent<Animator>();
  walker.IsWalking = true;
  // The agent is stopped, so the smoothed speed is set by hand: WalkSpeed while walking must read
  // 0.5, and RunSpeed while running 1.
  walker.SmoothVelocity = walker.WalkSpeed;
  w.Step();
  EXPECT_FLOAT_EQ(anim.GetFloat("MovementSpeed"), 0.5f);
  walker.IsWalking = false;
  walker.SmoothVelocity = walker.RunSpeed;
  w.Step();
  EXPECT_FLOAT_EQ(anim.GetFloat("MovementSpeed"), 1.0f);
}

TEST(AIEntitie, ADestinationMeetingAStoppedAgentIsDroppedAndStartMovingHandsItOverAgain) {
  CharactersWorld w;
  w.Point(Vec3(0.0f), 0);
  AIEntitie& walker = w.Walker(Vec3(-5.0f, 0.0f, -5.0f));
  NavMeshAgent& agent = *walker.GetComponent<NavMeshAgent>();
  walker.StopMoving();
  w.Step();
  EXPECT_TRUE(walker.OnStop);
  EXPECT_FALSE(agent.enabled());

  const Vec3 goal(5.0f, 0.0f, 5.0f);
  walker.WorldDestination = goal;
  // OnDirty asks for the destination to be handed to the agent. With the agent disabled the flag
  // is still cleared, so the request is used up and not kept for later.
  walker.OnDirty = true;
  w.Step(30);
  EXPECT_FALSE(walker.OnDirty);
  EXPECT_LT(Flat(walker.transform().position(), Vec3(-5.0f, 0.0f, -5.0f)), 0.01f) << "the destination was dropped";

  // WorldDestination still holds the goal, and StartMoving passes it on by itself; OnDirty is not
  // set again here.
  walker.StartMoving();
  walker.timeDuration = -1000.0f;  // keep the wandering from drawing a new spot meanwhile
  walker.OnReached = false;
  walker.UpdateSpeed();  // runs: IsWalking is false
  // The way from (-5, -5) to (5, 5) is about 14.1 long, so 8 s are enough at a little under 1.8
  // per second.
  w.Seconds(8.0f);
  EXPECT_LT(Flat(walker.transform().position(), goal), walker.ReachedThreshold);
  EXPECT_TRUE(walker.OnReached);
}

// The facing step of the characters that turn toward a target while their agent stands.
struct Facer : AIEntitie {
  Vec3 direction{0.0f};
  // Replaces the base's OnUpdate without calling it, so the turn is all that this step does.
  void OnUpdate() override { FacingStep(direction, 6.0f); }
};

TEST(AIEntitie, FacingStepTurnsTowardItsDirectionInTheGroundPlaneAndZeroEndsTheTurn) {
  CharactersWorld w;
  w.Point(Vec3(0.0f), 0);
  Facer& f = w.Walker<Facer>(Vec3(0.0f));
  f.StopMoving();
  f.direction = Vec3(1.0f, 5.0f, 0.0f);  // height ignored
  w.Seconds(2.0f);
  const Vec3 forward = f.transform().forward();
  EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
  // The direction points steeply upward (1 across, 5 up), yet the body stays level.
  EXPECT_NEAR(forward.y, 0.0f, 1e-3f);

  f.direction = Vec3(0.0f);
  const Quat held = f.transform().rotation();
  w.Step(10);
  // A zero direction names no heading, so the rotation has to stay exactly as it was, not just
  // close to it.
  EXPECT_EQ(f.transform().rotation(), held);
}

}  // namespace
}  // namespace cb
