#include "game/SavedProgress.h"

#include <charconv>

#include "platform/store/Store.h"

namespace cb {

bool ReadStoredBool(const Store& store, const std::string& key, bool defaultValue) {
  if (!store.HasKey(key)) return defaultValue;
  return store.GetInt(key, 0) == 1;  // a text or any other number reads as false
}

void WriteStoredBool(Store& store, const std::string& key, bool value) { store.SetInt(key, value ? 1 : 0); }

std::string SavedProgress::Key(std::string_view prefix, std::int32_t id) {
  std::string key(prefix);
  key += std::to_string(id);
  return key;
}

const std::string& SavedProgress::KeyFor(std::string_view prefix) const {
  // Stations save at each payment and upgrades read at each look: the key is built in a text kept
  // between calls instead of a new one. Read at once by the one store call that asked for it.
  thread_local std::string key;
  key.assign(prefix);
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, id_);
  key.append(digits, end);
  return key;
}

bool SavedProgress::Has(std::string_view prefix) const { return active_ && store_->HasKey(KeyFor(prefix)); }

std::int32_t SavedProgress::GetInt(std::string_view prefix, std::int32_t defaultValue) const {
  return active_ ? store_->GetInt(KeyFor(prefix), defaultValue) : defaultValue;
}

bool SavedProgress::GetBool(std::string_view prefix, bool defaultValue) const {
  return active_ ? ReadStoredBool(*store_, KeyFor(prefix), defaultValue) : defaultValue;
}

std::string SavedProgress::GetString(std::string_view prefix) const {
  return active_ ? store_->GetString(KeyFor(prefix), "") : std::string();
}

void SavedProgress::SetInt(std::string_view prefix, std::int32_t value) {
  if (active_) store_->SetInt(KeyFor(prefix), value);
}

void SavedProgress::SetBool(std::string_view prefix, bool value) {
  if (active_) WriteStoredBool(*store_, KeyFor(prefix), value);
}

void SavedProgress::SetString(std::string_view prefix, const std::string& value) {
  if (active_) store_->SetString(KeyFor(prefix), value);
}

void SavedProgress::Remove(std::string_view prefix) {
  if (active_) store_->DeleteKey(KeyFor(prefix));
}

}  // namespace cb
