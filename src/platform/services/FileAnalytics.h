// An analytics backend that appends one JSON line per event to a file, for headless runs and for
// checking what a session would have sent: {"time":12.5,"event":"progression","status":"start","progression":"3"}
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>  // the lines are written with nlohmann-json

#include "platform/services/Analytics.h"

namespace cb {

class FileAnalytics final : public Analytics {
 public:
  // `clock` gives the unscaled time in seconds stamped on each line (the world's unscaled time);
  // without one, seconds since this backend was made. The file is opened for appending on the first
  // event; if it cannot be, one warning names it and events are dropped.
  explicit FileAnalytics(std::string path, std::function<double()> clock = {});
  ~FileAnalytics() override;
  FileAnalytics(const FileAnalytics&) = delete;
  FileAnalytics& operator=(const FileAnalytics&) = delete;

  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }
  const std::string& path() const { return path_; }

  void Initialize() override;
  void ProgressionEvent(ProgressionStatus status, const std::string& progression) override;

 private:
  using Json = nlohmann::ordered_json;  // keys in the order written: time first
  void WriteLine(Json& fields);

  std::string path_;
  std::function<double()> clock_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace cb
