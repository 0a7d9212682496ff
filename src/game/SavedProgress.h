// Saved progress: how a saved object finds its keys in the store. A key is the class's prefix followed
// directly by the object's decimal ID ("LockState_" + 12345 = "LockState_12345"). An object whose ID is
// 0 or whose Save is off neither reads nor writes: it starts from its authored values every run.
// Booleans are stored as 1/0 and read back as true only for exactly 1.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

class Store;

// Plain keys (not per object).
bool ReadStoredBool(const Store& store, const std::string& key, bool defaultValue);
void WriteStoredBool(Store& store, const std::string& key, bool value);

class SavedProgress {
 public:
  // The guarded form used by every saved object.
  SavedProgress(Store& store, std::int32_t id, bool save) : store_(&store), id_(id), active_(id != 0 && save) {}
  // The one unguarded owner (a levelled upgrade) always uses its key, also for ID 0.
  static SavedProgress Unguarded(Store& store, std::int32_t id) { return SavedProgress(store, id); }

  static std::string Key(std::string_view prefix, std::int32_t id);

  bool active() const { return active_; }  // false: every read returns its default, writes do nothing
  std::string Key(std::string_view prefix) const { return Key(prefix, id_); }

  bool Has(std::string_view prefix) const;
  std::int32_t GetInt(std::string_view prefix, std::int32_t defaultValue) const;
  bool GetBool(std::string_view prefix, bool defaultValue) const;
  std::string GetString(std::string_view prefix) const;  // empty when absent
  void SetInt(std::string_view prefix, std::int32_t value);
  void SetBool(std::string_view prefix, bool value);
  void SetString(std::string_view prefix, const std::string& value);
  void Remove(std::string_view prefix);  // the key goes (a value that only lasts while something is under way)

 private:
  SavedProgress(Store& store, std::int32_t id) : store_(&store), id_(id), active_(true) {}
  const std::string& KeyFor(std::string_view prefix) const;  // as Key(prefix), valid until the next call
  Store* store_;
  std::int32_t id_;
  bool active_;
};

// A saved list of positions in a group ("0_4_9": the walls broken, the pick-ups taken): calls `take(p)`
// for each field that is a position in [0, count) not yet in `known` (take usually adds it there) and
// returns how many fields were skipped: damaged, out of range or repeated.
template <class Take>
int ReadSavedPositions(std::string_view value, int count, const std::vector<int>& known, Take&& take) {
  int skipped = 0;
  for (std::size_t begin = 0; begin <= value.size();) {
    std::size_t end = value.find('_', begin);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view field = value.substr(begin, end - begin);
    begin = end + 1;

    int p = -1;
    const char* last = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), last, p);
    const bool named = !field.empty() && ec == std::errc() && ptr == last && p >= 0 && p < count;
    if (!named || std::find(known.begin(), known.end(), p) != known.end()) {
      ++skipped;
      continue;
    }
    take(p);
  }
  return skipped;
}

}  // namespace cb
