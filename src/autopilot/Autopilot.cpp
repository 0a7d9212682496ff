// Autopilot: the goal choice and the finger. What the player can see is read in AutopilotSight.cpp.
#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "camera/CameraManager.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/services/TouchInput.h"
#include "platform/ui/UISystem.h"
#include "player/Player.h"

namespace cb {

namespace {

constexpr double DECISION_SECONDS = 0.25;   // how often the goal is looked at again
constexpr double GRID_SECONDS = 1.0;        // how often walls and doors are looked at again
constexpr double REPLAN_SECONDS = 1.0;
constexpr float WAYPOINT_REACHED = 0.35f;
constexpr double STUCK_SECONDS = 1.2;        // no headway for this long: step aside
constexpr double NO_PAYMENT_SECONDS = 3.0;   // standing on a pad that takes nothing: move on
constexpr double PUNCH_SECONDS = 6.0;        // standing next to a prisoner
constexpr float SAFE_FROM_OFFICERS = 2.5f;   // beyond an officer's sight, world units
constexpr int TRADE_LOT = 5;                 // the soap trader takes bars in fives
constexpr float DIG_REACH = 0.3f;            // from the spot in front of a wall's middle
constexpr int FACING_FRAMES = 24;            // a gentle push towards the wall turns the body to it
constexpr double DIG_SECONDS = 25.0;         // standing by one wall before looking again

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

Autopilot::Autopilot(World& world, std::uint64_t seed) : world_(world), rng_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
  startBuildIndex_ = world_.activeScene().buildIndex();
  pads_.reserve(64);
  pickups_.reserve(512);
  prisoners_.reserve(64);
  officers_.reserve(32);
  officerFacing_.reserve(32);
  packs_.reserve(16);
  path_.reserve(256);
  shunned_.reserve(64);
}

float Autopilot::Noise() {
  // splitmix64: the autopilot's own numbers, so its choices never disturb the world's random stream.
  std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void Autopilot::Pump() {
  if (reachedNextWorld_) return;
  const double now = world_.time().unscaledTime;
  if (world_.activeScene().buildIndex() != startBuildIndex_) {
    reachedNextWorld_ = true;
    timeline_.Add(world_.time().time, world_.activeScene().name() + " reached");
    if (fingerDown_) Lift();
    return;
  }
  if (!Player::Instance) return;

  if (tapPhase_ == 1) {  // the button was pressed last frame: let go on it
    world_.touch().QueueUp(FINGER, tapAt_);
    tapPhase_ = 0;
    nextTap_ = now + 0.5;
    return;
  }
  if (now >= nextGridBuild_) {
    grid_.Build(world_);
    nextGridBuild_ = now + GRID_SECONDS;
    nextReplan_ = 0.0;  // doors may have opened
  }
  if (now >= nextDecision_) {
    Look();
    NoteProgress();
    Decide();
    nextDecision_ = now + DECISION_SECONDS;
  } else {
    player_ = Player::Instance->transform().position();
  }
  Steer();
}

// ---------------------------------------------------------------------------------------------
// Choosing the goal

bool Autopilot::Reachable(const Vec3& target) {
  const double now = world_.time().unscaledTime;
  for (const auto& [where, until] : shunned_)
    if (until > now && Flat(where, target) < 0.75f) return false;
  return grid_.Connected(player_, target);
}

std::string Autopilot::goal() const {
  return goalLabel_ ? std::string(goalVerb_) + " " + *goalLabel_ : std::string(goalVerb_);
}

void Autopilot::Decide() {
  Player& player = *Player::Instance;
  const double now = world_.time().unscaledTime;
  std::erase_if(shunned_, [now](const auto& s) { return s.second <= now; });

  // Panels: PLAY at the start, TRY AGAIN after a bust, CONTINUE after a level.
  if (!player.isMoving || !player.ControleActive) {
    aim_ = Aim::Button;
    SayGoal("tap the panel's button");
    return;
  }

  // Standing on a pad or at the trader: stay while it takes what is carried.
  if ((aim_ == Aim::PayPad || aim_ == Aim::Sell) && standSince_ >= 0.0) {
    bool stay = now - lastPayProgress_ < NO_PAYMENT_SECONDS;
    if (aim_ == Aim::PayPad) {
      const Pad* pad = nullptr;
      for (const Pad& p : pads_)
        if (p.who == aimPad_) pad = &p;
      if (!pad) stay = false;  // open, or at its last level
      else if (pad->wall) stay = !hammerInHand_ && coins_ > 0 && now - standSince_ < 20.0;
      else if (pad->coins ? coins_ <= 0 : soap_ <= 0) stay = false;
    } else if (soap_ < TRADE_LOT) {
      stay = false;
    }
    if (stay) return;
    standSince_ = -1.0;
  }
  if (aim_ == Aim::Punch && now < punchUntil_ && !OfficerNear(player_, SAFE_FROM_OFFICERS)) return;
  if (aim_ == Aim::Dig && standSince_ >= 0.0 && hammerInHand_ && now < digUntil_) {
    bool standing = false;
    for (const Pad& p : pads_)
      if (p.wall && p.who == aimPad_) standing = true;
    if (standing) return;
  }

  // The way out, once every area that can be reached is open.
  if (haveExit_ && Reachable(exit_)) {
    bool areaLeft = false;
    for (const Pad& p : pads_)
      if (!p.upgrade && Reachable(p.position)) areaLeft = true;
    if (!areaLeft) {
      aim_ = Aim::Ride, target_ = exit_, arrive_ = 0.3f;
      SayGoal("ride the exit");
      return;
    }
  }

  // The next pad: the arrow's, else the cheapest one in reach.
  const Pad* goal = ArrowPad();
  if (goal && !Reachable(goal->position)) goal = nullptr;
  if (!goal) {
    const Pad* cheapest = nullptr;
    float bestCost = 1e9f;
    for (const Pad& p : pads_) {
      const float cost = static_cast<float>(p.price) * (p.upgrade ? 0.8f : 1.0f) + Flat(player_, p.position) * 0.2f;
      if (cost < bestCost && Reachable(p.position)) bestCost = cost, cheapest = &p;
    }
    goal = cheapest;
  }

  Vec3 collectAt;
  const bool canCollect = soap_ < capacity_ && PickCollect(collectAt);
  if (goal) {
    const std::string* name = goal->label;
    if (goal->wall && hammerInHand_) {
      // Stand by the wall, still, facing it: the hammer does the rest.
      if (aim_ != Aim::Dig || aimPad_ != goal->who) facingFrames_ = 0;
      aim_ = Aim::Dig, aimPad_ = goal->who, target_ = goal->wallAt, arrive_ = DIG_REACH, digFacing_ = goal->wallFacing;
      SayGoal("break the wall");
      return;
    }
    if (!goal->coins) {
      if (soap_ >= goal->price || soap_ >= capacity_ || (soap_ > 0 && !canCollect)) {
        aim_ = Aim::PayPad, aimPad_ = goal->who, target_ = goal->position, arrive_ = 0.3f;
        SayGoal("pay", name);
        return;
      }
    } else if (coins_ >= goal->price || (goal->upgrade && coins_ > 0 && coins_ >= goal->price)) {
      aim_ = Aim::PayPad, aimPad_ = goal->who, target_ = goal->position, arrive_ = 0.3f;
      SayGoal(goal->wall ? "buy a hammer" : "buy", goal->wall ? nullptr : name);
      return;
    } else if (haveTrader_ && soap_ >= TRADE_LOT) {
      const int short_ = goal->price - coins_;
      const int lots = (short_ + TRADE_LOT - 1) / TRADE_LOT;
      const int fullLoad = capacity_ - capacity_ % TRADE_LOT;
      if (soap_ >= std::min(lots * TRADE_LOT, fullLoad) || !canCollect) {
        aim_ = Aim::Sell, aimPad_ = nullptr, target_ = trader_, arrive_ = 0.3f;
        SayGoal("sell soap for", name);
        return;
      }
    }
  }

  if (canCollect) {
    aim_ = Aim::Collect, target_ = collectAt, arrive_ = 0.6f;
    SayGoal("collect soap");
    return;
  }
  Vec3 prisoner;
  if (soap_ < capacity_ && PickPrisoner(prisoner)) {
    aim_ = Aim::Punch, target_ = prisoner, arrive_ = 1.0f;
    punchUntil_ = now + PUNCH_SECONDS + 3.0;  // walking there, then the fight
    SayGoal("punch a prisoner for soap");
    return;
  }
  aim_ = Aim::Wait, target_ = haveWaitSpot_ ? waitSpot_ : player_, arrive_ = 0.8f;
  SayGoal("wait for the rooms");
}

bool Autopilot::PickCollect(Vec3& where) {
  // The richest heap for the walk: bars within reach of one stop, over the way there.
  float bestScore = 0.0f;
  bool found = false;
  auto consider = [&](const Vec3& p, float worth) {
    if (!Reachable(p)) return;
    float count = worth;
    for (const Vec3& q : pickups_)
      if (Flat(p, q) < 1.8f) count += 1.0f;
    float score = count / (Flat(player_, p) + 3.0f);
    if (aim_ == Aim::Collect && Flat(p, target_) < 1.0f) score *= 1.4f;  // keep to the heap chosen
    score *= 0.9f + 0.2f * Noise();
    if (score > bestScore) bestScore = score, where = p, found = true;
  };
  for (const Vec3& p : packs_) consider(p, 10.0f);
  for (const Vec3& p : pickups_) consider(p, 0.0f);
  return found;
}

bool Autopilot::OfficerNear(const Vec3& p, float margin) const {
  for (std::size_t i = 0; i < officers_.size(); ++i) {
    const Vec3& o = officers_[i];
    const float d = Flat(o, p);
    if (d < 2.0f + margin) return true;  // close enough to turn and look
    // Inside the fan, widened: 5 units ahead and about 25 degrees to each side.
    const Vec3 f = officerFacing_[i];
    const Vec3 to(p.x - o.x, 0.0f, p.z - o.z);
    if (d < 5.0f + margin) {
      const float fl = std::hypot(f.x, f.z);
      if (fl < 1e-4f || (to.x * f.x + to.z * f.z) / (fl * d) > std::cos(glm::radians(40.0f))) return true;
    }
  }
  return false;
}

bool Autopilot::PickPrisoner(Vec3& where) {
  float best = 1e9f;
  bool found = false;
  for (const Vec3& p : prisoners_) {
    if (OfficerNear(p, SAFE_FROM_OFFICERS)) continue;
    const float d = Flat(player_, p) * (0.9f + 0.2f * Noise());
    if (d < best && Reachable(p)) best = d, where = p, found = true;
  }
  return found;
}

// ---------------------------------------------------------------------------------------------
// Walking there

bool Autopilot::PlanTo(const Vec3& target) {
  pathNext_ = 0;
  pathGoal_ = target;
  nextReplan_ = world_.time().unscaledTime + REPLAN_SECONDS;
  return grid_.FindPath(player_, target, path_);
}

void Autopilot::Steer() {
  const double now = world_.time().unscaledTime;
  if (aim_ == Aim::Button) {
    if (fingerDown_) Lift();
    else if (now >= nextTap_) TapButton();
    return;
  }
  if (aim_ == Aim::None) return;

  const float left = Flat(player_, target_);
  const bool stands = aim_ == Aim::PayPad || aim_ == Aim::Sell || aim_ == Aim::Punch || aim_ == Aim::Dig || aim_ == Aim::Wait;
  if (aim_ == Aim::Dig && left <= arrive_ && facingFrames_ < FACING_FRAMES) {
    // Turn to the wall: the hammer strikes what is in front of the body.
    ++facingFrames_;
    const Vec2 a = FingerFor(digFacing_, 0.4f);
    if (a.x != 0.0f || a.y != 0.0f) FingerTo(a);
    return;
  }
  if (left <= arrive_ && (stands || aim_ == Aim::Collect)) {
    if (fingerDown_) Lift();
    if (stands && standSince_ < 0.0) {
      standSince_ = now;
      lastPayProgress_ = now;
      standStartSoap_ = soap_, standStartCoins_ = coins_;
      if (aim_ == Aim::Punch) punchUntil_ = now + PUNCH_SECONDS;
      if (aim_ == Aim::Dig) digUntil_ = now + DIG_SECONDS;
    }
    lastProgressPos_ = player_, lastProgressTime_ = now;
    return;
  }
  standSince_ = -1.0;

  // Headway: a body held by a wall corner or a crowd steps aside for a moment.
  if (Flat(player_, lastProgressPos_) > 0.3f) lastProgressPos_ = player_, lastProgressTime_ = now;
  if (now - lastProgressTime_ > STUCK_SECONDS && now >= unstickUntil_) {
    const float a = Noise() * 6.2831853f;
    unstickDir_ = Vec3(std::cos(a), 0.0f, std::sin(a));
    unstickUntil_ = now + 0.5;
    lastProgressTime_ = now;
    nextReplan_ = 0.0;
  }
  Vec3 dir;
  float deflection = 1.0f;
  if (now < unstickUntil_) {
    dir = unstickDir_;
  } else {
    if (now >= nextReplan_ || Flat(pathGoal_, target_) > 0.5f) {
      if (!PlanTo(target_)) {
        shunned_.emplace_back(target_, now + 3.0);
        nextDecision_ = 0.0;
        if (fingerDown_) Lift();
        return;
      }
    }
    while (pathNext_ + 1 < path_.size() && Flat(player_, path_[pathNext_]) < WAYPOINT_REACHED) ++pathNext_;
    if (pathNext_ >= path_.size()) return;
    const Vec3 next = path_[pathNext_];
    dir = Vec3(next.x - player_.x, 0.0f, next.z - player_.z);
    // Ease off close to a spot to stand on, so the body stops on it rather than beyond.
    if (pathNext_ + 1 == path_.size()) deflection = std::clamp(left / 1.2f, 0.35f, 1.0f);
  }
  const float len = std::hypot(dir.x, dir.z);
  if (len < 1e-4f) return;
  dir /= len;

  const Vec2 offset = FingerFor(dir, deflection);
  if (offset.x != 0.0f || offset.y != 0.0f) FingerTo(offset);
}

Vec2 Autopilot::FingerFor(const Vec3& dir, float deflection) const {
  // The joystick turns the finger's offset into the ground plane against the camera: invert that.
  const Player& player = *Player::Instance;
  const CameraManager* rig = player.cameraManager ? player.cameraManager.Get() : CameraManager::Instance;
  const Transform* preset = rig ? rig->CamPos() : nullptr;
  if (!preset) return Vec2(0.0f);
  const Vec3 r = preset->right(), f = preset->forward();
  const float Rx = r.x, Rz = r.z, Fx = -f.x, Fz = -f.z;  // move = a.y * R + a.x * F
  const float det = Fx * Rz - Fz * Rx;
  if (std::fabs(det) < 1e-5f) return Vec2(0.0f);
  Vec2 a((dir.x * Rz - dir.z * Rx) / det, (Fx * dir.z - Fz * dir.x) / det);
  const float al = glm::length(a);
  if (al < 1e-5f) return Vec2(0.0f);
  a = a / al * deflection;

  // Full deflection is the finger this far from where it went down; stay inside the ring so the
  // joystick's centre never slides.
  const Vec2 screen = world_.touch().screenSize();
  const float full = player.v_Sensitivity > 0.0f ? player.maxLenght * screen.x / player.v_Sensitivity : 100.0f;
  const float reach = std::min(full, player.LenghtSwipe * 0.95f);
  return a * reach;
}

// ---------------------------------------------------------------------------------------------
// The finger

void Autopilot::FingerTo(Vec2 offset) {
  TouchInput& touch = world_.touch();
  if (!fingerDown_) {
    const Vec2 screen = touch.screenSize();
    const UISystem* ui = world_.FindSystem<UISystem>();
    const float spots[][2] = {{0.5f, 0.42f}, {0.5f, 0.6f}, {0.3f, 0.5f}, {0.7f, 0.5f}};
    anchor_ = Vec2(screen.x * 0.5f, screen.y * 0.42f);
    for (const auto& s : spots) {
      const Vec2 p(screen.x * s[0] + (Noise() - 0.5f) * 40.0f, screen.y * s[1] + (Noise() - 0.5f) * 40.0f);
      if (!ui || !ui->IsPointerOverUI(p)) {
        anchor_ = p;
        break;
      }
    }
    touch.QueueDown(FINGER, anchor_);
    fingerDown_ = true;
  }
  touch.QueueMove(FINGER, anchor_ + offset);
}

void Autopilot::Lift() {
  world_.touch().QueueUp(FINGER, anchor_);
  fingerDown_ = false;
}

}  // namespace cb
