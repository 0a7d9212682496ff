// InvariantChecks: what must hold in every frame of a play, checked after each World::Step of a run
// with --check-invariants. A broken rule is a fault naming the frame's game time, the object and the
// numbers; each rule is told once per object, so a lasting fault does not flood the report.
//   - no price and no coin balance below zero;
//   - the player's stack holds at most its capacity of soap;
//   - every bar of soap is accounted for: what the stack took in equals what it carries, what it
//     paid (landed) and what is still flying from it to a station, plus what a bust took; and no bar
//     that arrives is thrown away at a full stack;
//   - no stuck character: none that has somewhere to walk to stays in place for a minute.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"

namespace cb {

class Component;
class World;

class InvariantChecks {
 public:
  static constexpr double STUCK_SECONDS = 60.0;
  static constexpr float STUCK_DISTANCE = 0.5f;  // moving less than this counts as standing still

  explicit InvariantChecks(World& world) : world_(world) {}

  void Check();  // after a frame
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  void Fault(const Component* who, const char* rule, const std::string& text);
  void CheckPrices();
  void CheckStack();
  void CheckCharacters();

  struct Still {
    Vec3 position{0.0f};
    double since = 0.0;
  };
  World& world_;
  std::vector<std::string> faults_;
  std::unordered_set<std::string> told_;  // rule and object already reported
  std::unordered_map<const Component*, Still> still_;
  const Component* ledgerPlayer_ = nullptr;
  int ledgerScene_ = -2;       // build index of the world the ledger is of
  long ledgerBase_ = 0;        // soap carried when checking began (a saved stack)
  long landedBefore_ = 0;      // paid bars that had landed at the last check
};

}  // namespace cb
