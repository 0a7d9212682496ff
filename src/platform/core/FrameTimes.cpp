/*
 * Files each frame time into a logarithmic histogram bin, and answers percentiles by walking the
 * bins from the shortest times up until enough frames are counted.
 */
#include "platform/core/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace cb {

void FrameTimes::Add(double ms) {
  if (!(ms >= 0.0)) ms = 0.0;  // NaN and clock steps backwards count as nothing
  int bin = 0;
  if (ms >= LOWEST) {
    // For 1 ms the logarithm is 4, so `at` is 1024 and the bin 1025. Capping before the cast sends
    // huge times, even infinity, to the last bin.
    const double at = std::log10(ms / LOWEST) * PER_DECADE;
    bin = 1 + static_cast<int>(std::min(at, static_cast<double>(PER_DECADE * DECADES)));
  }
  ++bins_[static_cast<std::size_t>(bin)];
  min_ = count_ ? std::min(min_, ms) : ms;
  max_ = count_ ? std::max(max_, ms) : ms;
  ++count_;
}

double FrameTimes::Percentile(double p) const {
  if (!count_) return 0.0;
  // The rank counts from 1: p = 0.5 of 5 frames asks for the 3rd shortest, and p = 0 for the 1st.
  const auto rank = static_cast<std::uint64_t>(std::max(1.0, std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_))));
  std::uint64_t seen = 0;
  for (std::size_t b = 0; b < bins_.size(); ++b) {
    seen += bins_[b];
    if (seen < rank) continue;
    if (b == 0) return min_;
    if (b + 1 == bins_.size()) return max_;
    // The middle of the bin (geometrically), never outside what was seen.
    const double mid = LOWEST * std::pow(10.0, (static_cast<double>(b - 1) + 0.5) / PER_DECADE);
    return std::clamp(mid, min_, max_);
  }
  return max_;
}

}  // namespace cb
