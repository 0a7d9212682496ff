// The seeded generator: integer ranges exclude their upper bound, float ranges reach both ends.
#include <gtest/gtest.h>

#include <climits>

#include "platform/core/Random.h"

namespace cb {
namespace {

// Draws long runs from generators with fixed seeds and checks what must hold for each draw, such
// as the bounds, and what shows only over many, such as both ends turning up.
TEST(Random, IntegerRangesNeverReachTheUpperBound) {
  Random r(7);
  struct Case {
    int min, max;
  };
  const Case cases[] = {{0, 2}, {10000, 99999}, {-3, 0}, {-5, 5}, {0, 1}};
  for (const Case& c : cases) {
    bool sawMin = false, sawLast = false;
    for (int i = 0; i < 200000; ++i) {
      const int v = r.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      sawMin |= v == c.min;
      // For {-3, 0} the values are -3, -2 and -1, so this waits for -1.
      sawLast |= v == c.max - 1;
    }
    EXPECT_TRUE(sawMin && sawLast) << c.min << ".." << c.max;
  }
  EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its lower bound";
  EXPECT_EQ(r.Range(3, 1), 3);
  for (int i = 0; i < 1000; ++i) {
    // The width of this range does not fit in an int, so a plain max - min would overflow.
    const int v = r.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(Random, IntegerRangesAreEven) {
  Random r(11);
  int counts[6] = {};
  const int draws = 60000;
  for (int i = 0; i < draws; ++i) ++counts[r.Range(0, 6)];
  // Each of the six counts should be 10000, give or take 1000.
  for (int c : counts) EXPECT_NEAR(c, draws / 6, draws / 60);
}

TEST(Random, FloatRangesReachBothEnds) {
  Random r(3);
  bool sawZero = false, sawOne = false;
  // Each end comes out about once in 16.7 million draws.
  for (long i = 0; i < 400'000'000L && !(sawZero && sawOne); ++i) {
    const float v = r.Value();
    sawZero |= v == 0.0f;
    sawOne |= v == 1.0f;
  }
  EXPECT_TRUE(sawZero);
  EXPECT_TRUE(sawOne);
  for (int i = 0; i < 10000; ++i) {
    const float v = r.Range(-2.5f, 4.0f);
    ASSERT_GE(v, -2.5f);
    ASSERT_LE(v, 4.0f);
  }
  EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, ASeedReproducesTheSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    // One differing draw is enough, since two seeds may agree on single values.
    differs |= x != c.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
  // By now a has drawn 100 numbers, so it matches a new generator only if Seed restarts it fully.
  a.Seed(42);
  Random fresh(42);
  EXPECT_EQ(a.Range(-1.0f, 1.0f), fresh.Range(-1.0f, 1.0f));
  EXPECT_EQ(a.seed(), 42u);
}

}  // namespace
}  // namespace cb
