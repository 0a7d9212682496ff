// A store that lives only as long as the process: tests and headless runs without --save.
#pragma once

#include <map>

#include "platform/store/Store.h"

namespace cb {

class MemoryStore final : public Store {
 public:
  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const override;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
  void SetInt(const std::string& key, std::int32_t value) override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  std::vector<Entry> All() const override;
  std::string TakeNotice() override;
  // What the player is told at the next TakeNotice (why progress lives only in memory this run).
  void SetNotice(std::string text) { notice_ = std::move(text); }

 private:
  std::string notice_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace cb
