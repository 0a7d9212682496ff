// Events: handlers added and removed by handle, safe to change while the event fires.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Event.h"

namespace cb {
namespace {

TEST(Event, HandlersChangedDuringAFiringTakeEffectSafely) {
  Event<> e;
  std::string log;
  EventHandle a, b, c, added;
  a = e.Add([&] {
    log += "a";
    e.Remove(a);                         // removes itself: still finishes this call
    added = e.Add([&] { log += "n"; });  // runs from the next firing on
    e.Remove(c);                         // a later handler is skipped at once
  });
  b = e.Add([&] { log += "b"; });
  c = e.Add([&] { log += "c"; });
  e.Invoke();
  EXPECT_EQ(log, "ab");
  EXPECT_FALSE(a);
  EXPECT_EQ(e.size(), 2u);
  log.clear();
  e.Invoke();
  EXPECT_EQ(log, "bn");

  // Removing with a stale or empty handle does nothing.
  EventHandle stale = b;
  e.Remove(b);
  e.Remove(stale);
  e.Remove(b);
  EXPECT_EQ(e.size(), 1u);

  // Clearing while firing stops the rest of this firing; a nested firing sees the same list.
  log.clear();
  Event<> f;
  f.Add([&] {
    log += "1";
    if (log.size() == 1) f.Invoke();  // nested
  });
  f.Add([&] {
    log += "2";
    f.Clear();
  });
  f.Add([&] { log += "3"; });
  f.Invoke();
  EXPECT_EQ(log, "112");  // the inner firing cleared the list: nobody else runs, inside or outside
  EXPECT_TRUE(f.empty());
}

TEST(Event, OneArgumentFormAndHandlersAreNotCopiedPerFiring) {
  struct Counted {
    int* copies;
    int* sum;
    Counted(int* c, int* s) : copies(c), sum(s) {}
    Counted(const Counted& o) : copies(o.copies), sum(o.sum) { ++*copies; }
    void operator()(int v) const { *sum += v; }
  };
  int copies = 0, sum = 0;
  Event<int> e;
  e.Add(Counted(&copies, &sum));
  const int afterAdd = copies;
  for (int i = 1; i <= 10; ++i) e.Invoke(i);
  EXPECT_EQ(sum, 55);
  EXPECT_EQ(copies, afterAdd) << "firing copied the handler (a heap allocation per call for big captures)";
}

}  // namespace
}  // namespace cb
