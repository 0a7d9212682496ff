/*
 * Runs a particle effect on the CPU, in a buffer whose first count_ entries are live. Play starts
 * a run, and Update passes the frame time to Simulate, which ages and moves particles, emits new
 * ones through Emit and Spawn, and ends the run once emission has stopped and the buffer is empty.
 * The registry joined in OnEnable tells Simulate whether to keep a bounding box, which Spawn then
 * extends. Ageing comes before emission, so a particle emitted in a step first moves in the next
 * one.
 */
#include "platform/visual/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/visual/VisualRegistry.h"

namespace cb {

CB_DEFINE_COMPONENT(ParticleSystem)

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("looping", &ParticleSystem::looping)
      .Field("duration", &ParticleSystem::duration)
      .Field("burstCount", &ParticleSystem::burstCount)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
      .Field("stopAction", &ParticleSystem::stopAction)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop)
      .Method("Clear", &ParticleSystem::Clear)
      .Method("Emit", &ParticleSystem::Emit)
      .Method("Detach", &ParticleSystem::Detach);
}

const Particle& ParticleSystem::particle(int i) const {
  CB_ASSERT(i >= 0 && i < count_, "particle index out of range");
  return buffer_[static_cast<std::size_t>(i)];
}

void ParticleSystem::Reserve() {
  if (maxParticles > MAX_PARTICLES && !warnedSize_) {
    warnedSize_ = true;
    Log::Warning("ParticleSystem on '" + gameObject().name() + "': maxParticles " + std::to_string(maxParticles) +
                 " is more than " + std::to_string(MAX_PARTICLES) + "; the effect holds " +
                 std::to_string(MAX_PARTICLES));
  }
  const std::size_t want = static_cast<std::size_t>(std::clamp(maxParticles, 0, MAX_PARTICLES));
  // Shrinking drops live particles past the new end. Only Awake and Play call this, so a changed
  // maxParticles waits for the next Play.
  if (buffer_.size() != want) {
    buffer_.resize(want);
    count_ = std::min(count_, static_cast<int>(want));
  }
}

void ParticleSystem::Awake() {
  Reserve();
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  VisualRegistry& r = world().GetSystem<VisualRegistry>();
  VisualRegistry::Join(r.particleSystems_, this);
  registry_ = &r;
}
void ParticleSystem::OnDisable() {
  if (auto* r = world().FindSystem<VisualRegistry>()) VisualRegistry::Leave(r->particleSystems_, this);
  registry_ = nullptr;
  // The box is no longer kept up from here; the next Simulate that wants one makes it anew.
  boundsKept_ = false;
}

void ParticleSystem::Play() {
  // Live particles of an earlier run stay and use up room, so the burst may be cut short unless
  // Clear is called first.
  Reserve();
  playing_ = true;
  emitting_ = true;
  cycleTime_ = 0.0f;
  rateCarry_ = 0.0f;
  Emit(burstCount);
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { count_ = 0; }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && count_ < static_cast<int>(buffer_.size()); ++i) Spawn();
}

void ParticleSystem::Detach() { transform().SetParent(nullptr, true); }

void ParticleSystem::Spawn() {
  Random& rng = world().random();
  const Transform& t = transform();
  // A direction within shapeAngle of the up axis, uniform over that cap of the sphere.
  const float cosMax = std::cos(std::clamp(shapeAngle, 0.0f, 180.0f) * math::DEG2RAD);
  // Equal steps of the cosine cover equal areas of a sphere, so drawing the cosine, not the angle,
  // avoids crowding at the axis. An angle of 180 gives the range -1 to 1, the whole sphere.
  const float cosTheta = rng.Range(cosMax, 1.0f);
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = rng.Range(0.0f, 2.0f * math::PI);
  const Vec3 localDir(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
  const Vec3 offset = shapeRadius > 0.0f ? rng.InsideUnitSphere() * shapeRadius : Vec3(0.0f);

  Particle& p = buffer_[static_cast<std::size_t>(count_++)];
  p.position = t.position() + t.rotation() * offset;
  p.velocity = t.rotation() * localDir * startSpeed;
  p.age = 0.0f;
  // Keeps the division by lifetime in Simulate valid when startLifetime is zero or negative.
  p.lifetime = std::max(startLifetime, 1e-4f);
  p.color = startColor;
  p.size = startSize;
  if (!boundsKept_) return;
  // The first live particle starts the box afresh, since the stored limits may date from before a
  // Clear or from a pass that found nothing alive.
  if (count_ == 1) {
    boundsMin_ = boundsMax_ = p.position;
    largestSize_ = p.size;
  } else {
    boundsMin_ = glm::min(boundsMin_, p.position);
    boundsMax_ = glm::max(boundsMax_, p.position);
    largestSize_ = std::max(largestSize_, p.size);
  }
}

void ParticleSystem::Update() {
  Simulate(useUnscaledTime ? world().time().unscaledDeltaTime : world().time().deltaTime);
}

void ParticleSystem::Simulate(float dt) {
  // A stopped clock freezes everything, including the end of the run and its stop action.
  if (dt <= 0.0f) return;
  // 1. Age, move and fade live particles; dead ones swap with the last live one. The box round them
  // is made again on the way when a draw list wants it.
  const Vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
  const bool keep = registry_ && registry_->particleBoundsWanted;
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  float largest = -std::numeric_limits<float>::max();
  for (int i = 0; i < count_;) {
    Particle& p = buffer_[static_cast<std::size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The particle moved in has not been aged this step, so i stays put and the loop handles it
      // next.
      p = buffer_[static_cast<std::size_t>(--count_)];
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    const float k = p.age / p.lifetime;
    p.color = startColor + (endColor - startColor) * k;
    p.size = startSize + (endSize - startSize) * k;
    if (keep) {
      lo = glm::min(lo, p.position);
      hi = glm::max(hi, p.position);
      largest = std::max(largest, p.size);
    }
    ++i;
  }
  // Set before step 2, so that particles emitted there widen the new box.
  boundsKept_ = keep;
  boundsMin_ = lo;
  boundsMax_ = hi;
  largestSize_ = largest;
  // Particles from a lone Emit are still aged above, but without a run there is no rate and no
  // stop action.
  if (!playing_) return;
  // 2. Emit: the rate over this frame, then a new cycle's burst or the end of the run.
  if (emitting_) {
    rateCarry_ += rateOverTime * dt;
    // Only whole particles are emitted and the rest is carried over: at 10 per second and steps of
    // 0.25 s, 2.5 gives 2 and carries 0.5, then 3.0 gives 3.
    const int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    Emit(n);
    cycleTime_ += dt;
    if (cycleTime_ >= duration) {
      if (looping) {
        // Keeps the overshoot so cycles do not drift: with a duration of 1, a time of 2.5 becomes
        // 0.5, with one burst however many cycles were passed. A duration of zero bursts at every
        // step.
        cycleTime_ = duration > 0.0f ? std::fmod(cycleTime_, duration) : 0.0f;
        Emit(burstCount);
      } else {
        emitting_ = false;
      }
    }
  }
  // 3. A run ends when nothing is emitted any more and the last particle has died.
  if (!emitting_ && count_ == 0) {
    // Cleared first, so the stop action is taken once per run.
    playing_ = false;
    if (stopAction == ParticleStopAction::Disable) gameObject().SetActive(false);
    else if (stopAction == ParticleStopAction::Destroy) world().Destroy(gameObject());
  }
}

}  // namespace cb
