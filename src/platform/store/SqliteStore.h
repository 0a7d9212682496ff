// The saved-progress store on disk: one SQLite file in WAL mode, one row per key. Each write is its own
// transaction, so a value whose write has returned survives the process being killed at any moment.
#pragma once

#include <memory>
#include <string>

#include "platform/store/Store.h"

struct sqlite3;       // SQLite's connection; sqlite3.h stays in the .cpp
struct sqlite3_stmt;  // a prepared statement

namespace cb {

class SqliteStore final : public Store {
 public:
  // Opens the file at `path`, creating it (not its folder) when absent. Returns null and sets `error` to
  // a message naming the path when the file cannot be opened, is not a database, is damaged or is
  // read-only. A file that fails here has not been written to.
  static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string& error);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  const std::string& path() const { return path_; }

  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const override;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
  void SetInt(const std::string& key, std::int32_t value) override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  std::vector<Entry> All() const override;

 private:
  SqliteStore(sqlite3* db, std::string path);
  bool Prepare(std::string& error);
  void ReportWriteError(const char* what) const;

  sqlite3* db_ = nullptr;
  std::string path_;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
};

// Where the game keeps its progress: $XDG_DATA_HOME/cellblock/save.db, or
// ~/.local/share/cellblock/save.db when XDG_DATA_HOME is unset or not absolute. Creates the folder.
std::string DefaultSavePath();

// The store a front end plays on. `error` is empty when the file opened; otherwise it holds what to
// tell the player, `store` is a fresh in-memory store (progress of this run is not kept) and the file
// on disk is left exactly as it was.
struct SaveStore {
  std::unique_ptr<Store> store;  // never null
  std::string error;
  bool persistent() const { return error.empty(); }
};
SaveStore OpenSaveStore(const std::string& path);

}  // namespace cb
