// Autopilot: plays a world to its exit the way a person does, with one finger on the screen. Before
// every frame it looks at what the player can see (the guide arrow's goal, the pads with their labels
// and prices, soap lying about, prisoners and the officers' fans, what is carried, the coin counter),
// picks the next goal and walks there with the floating joystick: a finger put down, dragged towards
// the goal and lifted to stand on a pad. Buttons (PLAY, TRY AGAIN, CONTINUE) are tapped. Its events
// go into the world's touch input exactly as an input script's do; it never calls the game to move,
// collect or pay. The same seed and world replay the same play.
//
// Goals, in the order a player meets them: take what lies about, pay the pad the arrow points at (or
// the cheapest open one), sell soap for coins when a pad asks for coins, buy upgrades, hire the
// fighter and the digger, buy hammers and break walls with them, punch prisoners no officer can see
// when there is nothing to pick up, and ride the exit
// once the last area is open. Each goal reached goes into the timeline with its game time.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "autopilot/Timeline.h"
#include "autopilot/WalkGrid.h"
#include "platform/core/Math.h"

namespace cb {

class Component;
class Player;
class World;

class Autopilot {
 public:
  static constexpr int FINGER = 7;
  static constexpr int HAMMER_KIND = 1;  // the item kind of a hammer  // its finger's id: clear of a mouse's and the first real touches

  Autopilot(World& world, std::uint64_t seed);

  // Looks, decides and queues this frame's finger events. Call before each World::Step.
  void Pump();

  // The run has left the world it began in through the exit ride.
  bool reachedNextWorld() const { return reachedNextWorld_; }
  const Timeline& timeline() const { return timeline_; }
  // What the autopilot is after right now ("pay CELL A", "collect soap"...), for logs and faults.
  std::string goal() const;

 private:
  // What the player is heading for.
  enum class Aim { None, Button, Collect, PayPad, Sell, Punch, Dig, Ride, Wait };
  struct Pad {  // a floor station asking for something
    const Component* who = nullptr;
    Vec3 position{0.0f};
    int price = 0;        // what is still asked
    bool coins = false;   // paid from the coin counter rather than the stack
    bool upgrade = false; // an upgrade level rather than an area
    const std::string* label = nullptr;
    bool wall = false;    // a wall to break: `position` is the hammer seller's pad until a hammer is in hand
    Vec3 wallAt{0.0f};    // where to stand to strike it: before its middle, on this side
    Vec3 wallFacing{0.0f};  // from there towards it
  };

  void Look();                  // refreshes the pads, pick-ups and people the player can see
  void Decide();                // picks the aim from what was seen
  void Steer();                 // moves the finger towards the aim
  void NoteProgress();          // timeline entries for what changed since the last look
  bool TapButton();             // taps a visible PLAY / TRY AGAIN / CONTINUE button
  bool PlanTo(const Vec3& target);
  bool Reachable(const Vec3& target);
  const Pad* ArrowPad() const;  // the pad the guide arrow points at, if any
  bool PickCollect(Vec3& where);
  bool PickPrisoner(Vec3& where);
  bool OfficerNear(const Vec3& p, float margin) const;
  const std::string& LabelOf(const Component& c);
  void FingerTo(Vec2 offset);   // drag the held finger to anchor + offset (puts it down first)
  // The finger's offset that walks the body along `dir` (ground plane) at `deflection` (0..1).
  Vec2 FingerFor(const Vec3& dir, float deflection) const;
  void Lift();
  void SayGoal(const char* verb, const std::string* label = nullptr) { goalVerb_ = verb, goalLabel_ = label; }
  float Noise();                // seeded, 0..1

  World& world_;
  std::uint64_t rng_;
  WalkGrid grid_;
  Timeline timeline_;
  const char* goalVerb_ = "start";             // what it is doing...
  const std::string* goalLabel_ = nullptr;     // ...and to which pad, if any (labels_ keeps the text)
  int startBuildIndex_ = -1;
  bool reachedNextWorld_ = false;

  // What was seen at the last look.
  std::vector<Pad> pads_;
  std::vector<Vec3> pickups_;
  std::vector<Vec3> prisoners_;
  std::vector<Vec3> officers_;
  std::vector<Vec3> officerFacing_;
  std::vector<Vec3> packs_;
  bool haveTrader_ = false;
  Vec3 trader_{0.0f};
  bool hammerInHand_ = false;
  bool haveHammerSeller_ = false;
  Vec3 hammerSeller_{0.0f};
  int hammerPrice_ = 0;
  double digUntil_ = 0.0;
  Vec3 digFacing_{0.0f};
  int facingFrames_ = 0;  // frames spent turning to the wall after arriving
  bool haveExit_ = false;
  Vec3 exit_{0.0f};
  Vec3 waitSpot_{0.0f};
  bool haveWaitSpot_ = false;
  int soap_ = 0, capacity_ = 0, coins_ = 0;
  Vec3 player_{0.0f};
  bool started_ = false;

  // The decision.
  Aim aim_ = Aim::None;
  Vec3 target_{0.0f};
  const Component* aimPad_ = nullptr;
  float arrive_ = 0.4f;       // how close counts as there
  double nextDecision_ = 0.0;
  double standSince_ = -1.0;  // standing on the aim since (game time)
  int standStartSoap_ = 0, standStartCoins_ = 0;
  double lastPayProgress_ = 0.0;
  double punchUntil_ = 0.0;
  std::vector<std::pair<Vec3, double>> shunned_;  // places found out of reach, until a time

  // The way there.
  std::vector<Vec3> path_;
  std::size_t pathNext_ = 0;
  Vec3 pathGoal_{1e9f};
  double nextReplan_ = 0.0;
  double nextGridBuild_ = 0.0;
  Vec3 lastProgressPos_{0.0f};
  double lastProgressTime_ = 0.0;
  double unstickUntil_ = 0.0;
  Vec3 unstickDir_{0.0f};

  // The finger.
  bool fingerDown_ = false;
  Vec2 anchor_{0.0f};
  int tapPhase_ = 0;  // 1: down on a button this frame, lift it next
  Vec2 tapAt_{0.0f};
  double nextTap_ = 0.0;

  // What was already told in the timeline.
  std::unordered_map<const Component*, int> seenState_;
  std::unordered_map<const Component*, std::string> labels_;
  bool toldCoins_ = false, toldPunch_ = false, toldRide_ = false;
  bool wasBusted_ = false;
};

}  // namespace cb
