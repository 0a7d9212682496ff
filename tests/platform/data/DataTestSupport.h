// A throwaway data folder for loader tests: build.json, scenes and prefabs written by the test, and a
// world that reads from it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

#include "platform/data/SceneManager.h"
#include "platform/scene/World.h"

namespace cb::test {

// Gives each loader test a folder of its own, filled with this build.json and whatever files the
// test writes, and removes it when the test ends. Layer numbers in the tests follow the order of
// this list: Player is 1 and PickUp is 2.
inline constexpr const char* TEST_BUILD = R"({
  "scenes": [],
  "layers": ["Default", "Player", "PickUp"],
  "tags": ["Player", "Prisoner"]
})";

class TempData {
 public:
  TempData() {
    static std::atomic<int> counter{0};
    // The process id, a random number and a counter keep apart test programs running side by side
    // and several folders within one program.
    root_ = (std::filesystem::temp_directory_path() /
             ("cb_data_" + std::to_string(::getpid()) + "_" + std::to_string(std::random_device{}()) + "_" +
              std::to_string(counter++)))
                .string();
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    Write("build.json", TEST_BUILD);
  }
  ~TempData() {
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the program.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // A copy would delete the same folder a second time, under the first one's feet.
  TempData(const TempData&) = delete;
  TempData& operator=(const TempData&) = delete;

  const std::string& root() const { return root_; }
  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }
  void Write(const std::string& rel, const std::string& text) const {
    const std::filesystem::path p = Path(rel);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // Messages name files by path; tests compare them relative to the data folder.
  std::string Relative(std::string line) const {
    const std::string prefix = root_ + "/";
    // A message can name several files, so this repeats until no prefix is left.
    for (std::size_t at; (at = line.find(prefix)) != std::string::npos;) line.erase(at, prefix.size());
    return line;
  }
  std::vector<std::string> Relative(const Diagnostics& d) const {
    std::vector<std::string> out;
    for (const std::string& l : d.Lines()) out.push_back(Relative(l));
    return out;
  }
  WorldConfig Config() const {
    WorldConfig c;
    c.dataRoot = root_;
    return c;
  }

 private:
  std::string root_;
};

}  // namespace cb::test
