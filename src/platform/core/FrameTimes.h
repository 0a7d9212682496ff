// Frame times of a run, kept in fixed room however long the run: a histogram of 256 bins a decade
// from 0.1 us to 100 s (each bin under 1% wide), plus the exact longest frame. Percentiles read from it
// are within a bin's width of the exact ones.
#pragma once

#include <array>
#include <cstdint>

namespace cb {

class FrameTimes {
 public:
  void Add(double milliseconds);
  std::uint64_t count() const { return count_; }
  double max() const { return max_; }  // exact
  // The time that `p` (0..1) of the frames took at most; 0 with no frames.
  double Percentile(double p) const;

 private:
  static constexpr int PER_DECADE = 256;
  static constexpr int DECADES = 9;  // 1e-4 ms .. 1e5 ms
  static constexpr double LOWEST = 1e-4;
  std::array<std::uint64_t, PER_DECADE * DECADES + 2> bins_{};  // first: below the range, last: above
  std::uint64_t count_ = 0;
  double min_ = 0.0;
  double max_ = 0.0;
};

}  // namespace cb
