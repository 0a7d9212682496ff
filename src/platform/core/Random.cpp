/*
 * Expands one 64-bit seed into four state words and derives integers, floats and points from the
 * stream NextU64 produces. Draws share that state, so adding, removing or reordering a call
 * changes the results after it.
 */
#include "platform/core/Random.h"

#include <algorithm>  // std::max
#include <cmath>

namespace cb {

namespace {
// Steps x and scrambles it, so four calls give four different words even for seed 0. NextU64 would
// return 0 forever from an all-zero state.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
  seed_ = seed;
  std::uint64_t x = seed;
  for (auto& s : state_) s = SplitMix(x);
}

// xoshiro256**: fast, small state, good enough for gameplay.
std::uint64_t Random::NextU64() {
  const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widening to 64 bits first keeps the difference from overflowing int. Range(3, 7) has span 4
  // and yields 3 to 6.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(NextU64() % span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps so that both 0 and 1 can come out.
  const std::uint32_t bits = static_cast<std::uint32_t>(NextU64() >> 40);
  return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vec2 Random::InsideUnitCircle() {
  const float a = Value() * 2.0f * math::PI;
  // The square root spreads points evenly by area; a plain Value() would crowd them at the centre.
  const float r = std::sqrt(Value());
  return {std::cos(a) * r, std::sin(a) * r};
}

Vec3 Random::OnUnitSphere() {
  // Equal slices of z cover equal areas of the sphere, so a uniform z does not bunch points at the
  // poles.
  const float z = Range(-1.0f, 1.0f);
  const float a = Value() * 2.0f * math::PI;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

// Volume grows with the cube of the radius, hence the cube root.
Vec3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

}  // namespace cb
