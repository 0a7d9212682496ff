#include "platform/services/FileAnalytics.h"

#include <cerrno>
#include <chrono>
#include <cstring>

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

void FileAnalytics::Initialize() { WriteLine("\"event\":\"initialize\""); }

void FileAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& progression) {
  WriteLine(std::string("\"event\":\"progression\",\"status\":\"") + ProgressionStatusName(status) +
            "\",\"progression\":" + JsonQuote(progression));
}

void FileAnalytics::WriteLine(const std::string& fields) {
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
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", clock_());
  const std::string line = std::string("{\"time\":") + time + "," + fields + "}\n";
  // One write and a flush per line: a session that dies keeps every event it sent.
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
    failed_ = true;
    Log::Warning("analytics file " + path_ + " cannot be written; analytics events are dropped");
  }
}

std::string JsonQuote(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;  // UTF-8 passes through as it is
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace cb
