// The persistent key-value store: 32-bit integers and texts by key. A write is seen by every later
// read at once; a backend on disk keeps the writes of one frame together and makes them durable, as
// one transaction, when the world ends the frame (EndFrame), so a saved state is always that of a
// frame boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cb {

class Store {
 public:
  struct Entry {
    std::string key;
    bool isInt = true;
    std::int32_t intValue = 0;
    std::string textValue;
  };

  virtual ~Store() = default;

  // A key holding a text reads as the default through GetInt, and the reverse.
  virtual std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
  virtual void SetInt(const std::string& key, std::int32_t value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  virtual std::vector<Entry> All() const = 0;  // sorted by key

  // Makes this frame's writes durable together. Never waits long: writes the file cannot take now
  // (another program holds it) are kept and written at a later frame.
  virtual void EndFrame() {}
  // What the player should be told about the save, once per problem; empty when all is well.
  virtual std::string TakeNotice() { return {}; }
};

}  // namespace cb
