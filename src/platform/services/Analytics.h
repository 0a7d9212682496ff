// The analytics client: initialise, and level progression events with one progression name.
#pragma once

#include <string>
#include <vector>

namespace cb {

enum class ProgressionStatus { Start, Complete, Fail };
const char* ProgressionStatusName(ProgressionStatus s);  // "start", "complete", "fail"

// The virtual destructor lets an owner delete a backend through a pointer to this base.
class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void Initialize() = 0;
  virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
};

// Accepts both calls and does nothing, so a caller can hold a real object instead of testing for
// null.
class NullAnalytics final : public Analytics {
 public:
  void Initialize() override {}
  void ProgressionEvent(ProgressionStatus, const std::string&) override {}
};

// Keeps events in the order sent, repeats included. Initializations are only counted, so their
// place among the events is not recorded.
class RecordingAnalytics final : public Analytics {
 public:
  struct Record {
    ProgressionStatus status;
    std::string progression;
  };
  void Initialize() override { ++initializeCount; }
  void ProgressionEvent(ProgressionStatus status, const std::string& progression) override {
    events.push_back({status, progression});
  }
  int initializeCount = 0;
  std::vector<Record> events;
};

}  // namespace cb
