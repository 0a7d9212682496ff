// A particle effect (puffs, sparkles): Play emits a burst and, while the effect runs, a steady rate;
// particles live in world space in a buffer sized once, so an effect the game detaches from its parent
// (Detach) finishes where it is. Spawn spots and directions come from the world's seeded random, so a
// seed reproduces an effect exactly. The renderer draws each live particle as a camera-facing quad.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/TypeInfo.h"

namespace cb {

class VisualRegistry;

// What happens to the effect's object when the last particle of a finished run dies.
enum class ParticleStopAction { None, Disable, Destroy };

template <>
struct EnumInfo<ParticleStopAction> {
  static constexpr bool defined = true;
  static std::vector<std::pair<std::string, int>> Values() { return {{"None", 0}, {"Disable", 1}, {"Destroy", 2}}; }
};

struct Particle {
  Vec3 position{0.0f};  // world units
  Vec3 velocity{0.0f};  // world units per second
  float age = 0.0f;     // seconds
  float lifetime = 1.0f;
  Color color{1.0f};    // current colour, blended from startColor to endColor over the lifetime
  float size = 0.1f;    // current edge length, world units
};

class ParticleSystem : public Component {
  CB_COMPONENT(ParticleSystem, Component)
 public:
  // A typo of a few extra zeros in a level file must not ask for gigabytes: larger buffers are cut to this.
  static constexpr int MAX_PARTICLES = 10000;

  bool playOnAwake = false;
  bool looping = false;
  float duration = 1.0f;        // seconds of one emission cycle; a looping effect bursts again each cycle
  int burstCount = 20;          // particles emitted at the start of each cycle
  float rateOverTime = 0.0f;    // particles per second while emitting
  float startLifetime = 1.0f;   // seconds
  float startSpeed = 2.0f;      // world units per second
  float startSize = 0.2f;       // world units
  float endSize = 0.2f;         // size at the end of a particle's life
  Color startColor{1.0f};
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float gravityModifier = 0.0f; // times 9.81 world units per second squared, downward
  float shapeRadius = 0.0f;     // particles start inside a sphere of this radius
  float shapeAngle = 180.0f;    // degrees from the object's up axis; 180 sends them every way
  int maxParticles = 100;       // the buffer size, at most MAX_PARTICLES; emissions beyond it are dropped
  bool useUnscaledTime = false;
  ParticleStopAction stopAction = ParticleStopAction::None;

  void Play();   // starts a run (restarts a running one) with a burst at once
  void Stop();   // stops emitting; live particles finish their lives
  void Clear();  // removes every live particle
  void Emit(int count);
  // Moves the effect to the root of its scene at its current world pose, so it keeps playing when
  // the object it came from is hidden or destroyed.
  void Detach();

  bool isPlaying() const { return playing_; }     // emitting, or particles of the run still alive
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return count_; }
  const Particle* particles() const { return buffer_.data(); }
  const Particle& particle(int i) const;
  // A box holding every live particle's centre, and the largest particle's size: kept as particles
  // move and are made once a draw list asks for it (VisualRegistry::particleBoundsWanted), so it can
  // leave an effect out of view without looking at each particle. Meaningful only while boundsKept()
  // and a particle lives.
  bool boundsKept() const { return boundsKept_; }
  const Vec3& boundsMin() const { return boundsMin_; }
  const Vec3& boundsMax() const { return boundsMax_; }
  float largestSize() const { return largestSize_; }

  // Advances the effect by `dt` seconds; Update calls it with the frame time.
  void Simulate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Reserve();
  void Spawn();

  std::vector<Particle> buffer_;  // sized to maxParticles once; the first count_ entries are live
  int count_ = 0;
  Vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
  float largestSize_ = 0.0f;
  bool boundsKept_ = false;  // the box was made in the last Simulate and grown since
  const VisualRegistry* registry_ = nullptr;  // while enabled
  float cycleTime_ = 0.0f;
  float rateCarry_ = 0.0f;  // fractional particles owed by the rate
  bool playing_ = false;
  bool emitting_ = false;
  bool warnedSize_ = false;
};

}  // namespace cb
