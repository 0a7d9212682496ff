// The analytics backend that writes one JSON line per event.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>  // reads the lines back as JSON
#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/FileAnalytics.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

// Each line is parsed on its own, and parse throws on an incomplete value, so an event broken over
// two lines fails the test here. A file that can't be opened gives an empty list.
std::vector<nlohmann::json> ReadLines(const fs::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(FileAnalytics, AppendsOneJsonLinePerEventWithTheClockTime) {
  // The process id and random number keep runs apart; since the backend appends, leftover lines
  // would shift the indexes checked below.
  const fs::path file = fs::temp_directory_path() / ("cellblock-analytics-" + std::to_string(getpid()) + "-" +
                                                     std::to_string(std::random_device{}()) + ".jsonl");
  fs::remove(file);
  // Outlives both sessions because their clocks capture it by reference: setting it stamps the
  // events that follow.
  double now = 0.0;
  {
    FileAnalytics a(file.string(), [&] { return now; });
    a.Initialize();
    now = 12.5;
    a.ProgressionEvent(ProgressionStatus::Start, "0");
    now = 30.25;
    a.ProgressionEvent(ProgressionStatus::Complete, "0");
  }
  {
    // A second session appends; names that need escaping stay one valid line.
    FileAnalytics a(file.string(), [&] { return now; });
    a.ProgressionEvent(ProgressionStatus::Fail, "level \"7\"\n\\ é");
    a.ProgressionEvent(ProgressionStatus::Start, "cut \xff\xfe name");  // not UTF-8
  }
  const std::vector<nlohmann::json> lines = ReadLines(file);
  // Three from the first session (0.0, 12.5 and 30.25) plus two from the second, which doesn't
  // call Initialize.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"time":0.0,"event":"initialize"})"));
  EXPECT_EQ(lines[1],
            nlohmann::json::parse(R"({"time":12.5,"event":"progression","status":"start","progression":"0"})"));
  EXPECT_EQ(lines[2]["status"], "complete");
  EXPECT_DOUBLE_EQ(lines[2]["time"].get<double>(), 30.25);
  EXPECT_EQ(lines[3]["status"], "fail");
  EXPECT_EQ(lines[3]["progression"], "level \"7\"\n\\ é");
  // The bytes ff and fe are each replaced separately, hence two U+FFFD.
  EXPECT_EQ(lines[4]["progression"], "cut \uFFFD\uFFFD name") << "bad bytes replaced, the line still JSON";
  fs::remove(file);
}

TEST(FileAnalytics, AnUnwritableFileWarnsOnceAndDropsEvents) {
  // Made before the backend, so a warning logged as early as its constructor is counted too.
  LogCapture log;
  FileAnalytics a("/nonexistent-folder/analytics.jsonl", [] { return 0.0; });
  a.Initialize();
  a.ProgressionEvent(ProgressionStatus::Start, "1");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("/nonexistent-folder/analytics.jsonl"));
}

}  // namespace
}  // namespace cb
