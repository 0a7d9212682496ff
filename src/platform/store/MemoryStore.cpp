/*
 * Keeps entries in a sorted map where a key holds either an integer or a text, never both. Reading
 * a key as the other type gives the default, just as a missing key does.
 */
#include "platform/store/MemoryStore.h"

namespace cb {

std::int32_t MemoryStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.isInt ? it->second.intValue : defaultValue;
}

std::string MemoryStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = entries_.find(key);
  return it != entries_.end() && !it->second.isInt ? it->second.textValue : defaultValue;
}

void MemoryStore::SetInt(const std::string& key, std::int32_t value) {
  // Replaces the whole entry, type included: after SetString("a", "x"), SetInt("a", 5) makes
  // GetString("a") return its default.
  entries_[key] = Entry{key, true, value, {}};
}

void MemoryStore::SetString(const std::string& key, const std::string& value) {
  entries_[key] = Entry{key, false, 0, value};
}

bool MemoryStore::HasKey(const std::string& key) const { return entries_.count(key) != 0; }
void MemoryStore::DeleteKey(const std::string& key) { entries_.erase(key); }
void MemoryStore::DeleteAll() { entries_.clear(); }

std::string MemoryStore::TakeNotice() {
  std::string out = std::move(notice_);
  // A moved-from string has an unspecified value; clearing it makes the notice come out once.
  notice_.clear();
  return out;
}

std::vector<Store::Entry> MemoryStore::All() const {
  std::vector<Entry> out;
  out.reserve(entries_.size());
  for (const auto& [k, e] : entries_) out.push_back(e);
  return out;
}

}  // namespace cb
