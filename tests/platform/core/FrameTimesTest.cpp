// A run's frame-time record: bounded room, percentiles within a bin of the exact ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/FrameTimes.h"
#include "platform/core/Random.h"

namespace cb {
namespace {

TEST(FrameTimes, PercentilesMatchTheExactOnesWithinABinAndTheLongestIsExact) {
  FrameTimes record;
  std::vector<double> all;
  Random r(7);
  for (int i = 0; i < 20000; ++i) {
    // Mostly steady frames, a few slow ones, one stall.
    double ms = r.Range(0.004f, 0.012f);
    if (i % 97 == 0) ms = r.Range(1.0f, 6.0f);
    if (i == 12345) ms = 250.0;
    record.Add(ms);
    all.push_back(ms);
  }
  std::sort(all.begin(), all.end());
  for (double p : {0.5, 0.9, 0.99, 0.999}) {
    const double exact = all[static_cast<std::size_t>(std::ceil(p * static_cast<double>(all.size()))) - 1];
    EXPECT_NEAR(record.Percentile(p), exact, exact * 0.01) << "p" << p;
  }
  EXPECT_EQ(record.max(), 250.0);
  EXPECT_EQ(record.count(), 20000u);
}

TEST(FrameTimes, EmptyZeroAndOutOfRangeTimes) {
  FrameTimes record;
  EXPECT_EQ(record.Percentile(0.5), 0.0);
  record.Add(0.0);
  record.Add(-1.0);       // a clock that stepped back
  record.Add(1.0e9);      // past the top of the range
  EXPECT_EQ(record.Percentile(0.5), 0.0);
  EXPECT_EQ(record.Percentile(1.0), 1.0e9);
  EXPECT_EQ(record.max(), 1.0e9);
}

}  // namespace
}  // namespace cb
