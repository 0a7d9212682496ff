#include "platform/services/FileAnalytics.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace cb {

FileAnalytics::FileAnalytics(std::string path, std::function<double()> clock)
    : path_(std::move(path)), clock_(std::move(clock)) {
  if (!clock_) {
    const auto start = std::chrono::steady_clock::now();
    clock_ = [start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  }
}

FileAnalytics::~FileAnalytics() {
  if (file_) std::fclose(file_);
}

void FileAnalytics::Initialize() {
  Json line = Json::object();
  line["event"] = "initialize";
  WriteLine(line);
}

void FileAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& progression) {
  Json line = Json::object();
  line["event"] = "progression";
  line["status"] = ProgressionStatusName(status);
  line["progression"] = progression;
  WriteLine(line);
}

void FileAnalytics::WriteLine(Json& fields) {
  if (failed_) return;
  if (!file_) {
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) {
      failed_ = true;
      Log::Warning("analytics file " + path_ + " cannot be opened (" + std::strerror(errno) +
                   "); analytics events are dropped");
      return;
    }
  }
  Json line = Json::object();
  line["time"] = std::round(clock_() * 1000.0) / 1000.0;  // to the millisecond
  line.update(fields);
  // A name that is not valid UTF-8 is written with U+FFFD in place of its bad bytes: the line stays JSON.
  const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  // One write and a flush per line: a session that dies keeps every event it sent.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    failed_ = true;
    Log::Warning("analytics file " + path_ + " cannot be written; analytics events are dropped");
  }
}

}  // namespace cb
