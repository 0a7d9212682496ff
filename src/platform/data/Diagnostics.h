// Faults found in scene, prefab and build files, each named by file and JSON pointer:
// "data/levels/Level 1.json: /objects/3/components/0/speed: expected a number, got text".
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/FaultText.h"  // JsonPointer, Quote

namespace cb {

struct Fault {
  std::string file;     // as the reader should open it ("data/prefabs/door.json")
  std::string pointer;  // JSON pointer into that file; empty for the whole file
  std::string message;
  std::string ToString() const;  // "file: /pointer: message" ("/" stands for the whole file)
};

class Diagnostics {
 public:
  // At most this many faults are listed; the last line then says that more were found.
  static constexpr std::size_t MAX_FAULTS = 1000;

  // Adds a fault unless the same one is already listed (a prefab placed twice reports its faults once).
  void Add(std::string file, std::string pointer, std::string message);
  void Append(const Diagnostics& other);
  bool empty() const { return faults_.empty(); }
  std::size_t size() const { return faults_.size(); }
  const std::vector<Fault>& faults() const { return faults_; }
  std::vector<std::string> Lines() const;
  void Clear() {
    faults_.clear();
    seen_.clear();
  }

 private:
  std::vector<Fault> faults_;
  std::unordered_set<std::string> seen_;  // each listed fault's line, to keep out duplicates at once
};

}  // namespace cb
