// Timeline: the goals the autopilot reached, each with the game time it was reached at, in order.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace cb {

class Timeline {
 public:
  struct Entry {
    double time = 0.0;  // seconds of game time since the run began
    std::string what;   // "CELL A opened", "CARRY MORE level 1", "World 2 reached"...
  };
  void Add(double time, std::string what) { entries_.push_back({time, std::move(what)}); }
  const std::vector<Entry>& entries() const { return entries_; }
  bool Has(const std::string& what) const;
  // One line a goal: "  12:34.5  CELL A opened".
  void Print(std::FILE* out) const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace cb
