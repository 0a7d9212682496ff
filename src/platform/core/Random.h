// The world's seeded random generator. Ranges follow the game's rules: an integer range excludes its
// upper bound, a float range includes both ends. One seed reproduces a run exactly.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace cb {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }

  void Seed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  int Range(int minInclusive, int maxExclusive);          // min when max <= min
  float Range(float minInclusive, float maxInclusive);    // both ends reachable
  float Value();                                          // 0..1, both ends included
  Vec2 InsideUnitCircle();
  Vec3 InsideUnitSphere();
  Vec3 OnUnitSphere();

  std::uint64_t NextU64();

 private:
  std::uint64_t seed_ = 1;
  std::uint64_t state_[4] = {};
};

}  // namespace cb
