#include "platform/store/SqliteStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"

namespace cb {

namespace {

// Resets a statement and drops its bindings when a call is done with it, whichever way it leaves.
class StatementScope {
 public:
  explicit StatementScope(sqlite3_stmt* s) : s_(s) {}
  ~StatementScope() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  StatementScope(const StatementScope&) = delete;
  StatementScope& operator=(const StatementScope&) = delete;

 private:
  sqlite3_stmt* s_;
};

void BindText(sqlite3_stmt* s, int index, const std::string& text) {
  // SQLITE_STATIC: the text outlives the statement's use; it is unbound before the call returns.
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// Runs a statement that returns at most one text row (a pragma); `out` gets that text.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    out = ColumnText(s, 0);
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    out.clear();
    rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc;
}

std::string Describe(sqlite3* db, int rc) {
  std::string m = sqlite3_errstr(rc);
  const char* detail = db ? sqlite3_errmsg(db) : nullptr;
  if (detail && m != detail) m += std::string(": ") + detail;
  return m;
}

}  // namespace

SqliteStore::SqliteStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqliteStore::~SqliteStore() {
  for (sqlite3_stmt* s : {get_, set_, delete_, deleteAll_, all_}) sqlite3_finalize(s);
  sqlite3_close_v2(db_);  // the last connection checkpoints the log into the file
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string& error) {
  error.clear();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "save file " + path + " cannot be opened: it is a folder";
    return nullptr;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = "save file " + path + " cannot be opened (" + Describe(db, rc) + ")";
    sqlite3_close_v2(db);
    return nullptr;
  }
  std::unique_ptr<SqliteStore> store(new SqliteStore(db, path));
  sqlite3_busy_timeout(db, 2000);  // another copy of the game holding the file: wait a little

  // Everything up to the integrity check only reads, so a file that fails it is never written.
  std::string text;
  rc = QueryText(db, "SELECT count(*) FROM sqlite_master", text);
  if (rc == SQLITE_NOTADB) {
    error = "save file " + path + " is not a saved-progress database";
    return nullptr;
  }
  if (rc == SQLITE_CORRUPT) {
    error = "save file " + path + " is damaged (" + Describe(db, rc) + ")";
    return nullptr;
  }
  if (rc != SQLITE_OK) {
    error = "save file " + path + " cannot be read (" + Describe(db, rc) + ")";
    return nullptr;
  }
  const bool emptyFile = text == "0";
  if (sqlite3_db_readonly(db, "main") == 1) {
    error = "save file " + path + " is read-only: progress could not be kept";
    return nullptr;
  }
  rc = QueryText(db, "PRAGMA quick_check(1)", text);
  if (rc != SQLITE_OK || text != "ok") {
    for (char& ch : text)
      if (ch == '\n') ch = ' ';
    error = "save file " + path + " is damaged (" + (rc != SQLITE_OK ? Describe(db, rc) : text) + ")";
    return nullptr;
  }
  rc = QueryText(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", text);
  if (rc != SQLITE_OK || (!emptyFile && text != "1")) {
    error = "save file " + path + " is a database of something else, not saved progress";
    return nullptr;
  }

  rc = QueryText(db, "PRAGMA journal_mode=WAL", text);
  if (rc != SQLITE_OK) {
    error = "save file " + path + " cannot be written (" + Describe(db, rc) + ")";
    return nullptr;
  }
  if (text != "wal") Log::Warning("save file " + path + ": write-ahead log unavailable, using " + text);
  // NORMAL with WAL: a committed write survives the process dying; only a power cut can lose the last ones.
  QueryText(db, "PRAGMA synchronous=NORMAL", text);
  rc = sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    error = "save file " + path + " cannot be written (" + Describe(db, rc) + ")";
    return nullptr;
  }
  if (!store->Prepare(error)) return nullptr;
  return store;
}

bool SqliteStore::Prepare(std::string& error) {
  struct Statement {
    sqlite3_stmt** out;
    const char* sql;
  };
  const Statement statements[] = {
      {&get_, "SELECT value FROM kv WHERE key = ?1"},
      {&set_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)"},
      {&delete_, "DELETE FROM kv WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM kv"},
      {&all_, "SELECT key, value FROM kv ORDER BY key"},
  };
  for (const Statement& s : statements) {
    const int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.out, nullptr);
    if (rc != SQLITE_OK) {
      error = "save file " + path_ + " has an unexpected layout (" + Describe(db_, rc) + ")";
      return false;
    }
  }
  return true;
}

void SqliteStore::ReportWriteError(const char* what) const {
  Log::Error("save file " + path_ + ": could not " + what + " (" + sqlite3_errmsg(db_) + ")");
}

std::int32_t SqliteStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
  StatementScope scope(get_);
  BindText(get_, 1, key);
  if (sqlite3_step(get_) != SQLITE_ROW || sqlite3_column_type(get_, 0) != SQLITE_INTEGER) return defaultValue;
  const sqlite3_int64 v = sqlite3_column_int64(get_, 0);
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
    Log::Warning("save file " + path_ + ": value of " + key + " is out of range; using the default");
    return defaultValue;
  }
  return static_cast<std::int32_t>(v);
}

std::string SqliteStore::GetString(const std::string& key, const std::string& defaultValue) const {
  StatementScope scope(get_);
  BindText(get_, 1, key);
  if (sqlite3_step(get_) != SQLITE_ROW || sqlite3_column_type(get_, 0) != SQLITE_TEXT) return defaultValue;
  return ColumnText(get_, 0);
}

void SqliteStore::SetInt(const std::string& key, std::int32_t value) {
  StatementScope scope(set_);
  BindText(set_, 1, key);
  sqlite3_bind_int64(set_, 2, value);
  if (sqlite3_step(set_) != SQLITE_DONE) ReportWriteError(("write " + key).c_str());
}

void SqliteStore::SetString(const std::string& key, const std::string& value) {
  StatementScope scope(set_);
  BindText(set_, 1, key);
  BindText(set_, 2, value);
  if (sqlite3_step(set_) != SQLITE_DONE) ReportWriteError(("write " + key).c_str());
}

bool SqliteStore::HasKey(const std::string& key) const {
  StatementScope scope(get_);
  BindText(get_, 1, key);
  return sqlite3_step(get_) == SQLITE_ROW;
}

void SqliteStore::DeleteKey(const std::string& key) {
  StatementScope scope(delete_);
  BindText(delete_, 1, key);
  if (sqlite3_step(delete_) != SQLITE_DONE) ReportWriteError(("delete " + key).c_str());
}

void SqliteStore::DeleteAll() {
  StatementScope scope(deleteAll_);
  if (sqlite3_step(deleteAll_) != SQLITE_DONE) ReportWriteError("delete every key");
}

std::vector<Store::Entry> SqliteStore::All() const {
  std::vector<Entry> out;
  StatementScope scope(all_);
  while (sqlite3_step(all_) == SQLITE_ROW) {
    Entry e;
    e.key = ColumnText(all_, 0);
    const int type = sqlite3_column_type(all_, 1);
    if (type == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(all_, 1);
      // Past 32 bits it was not written by the game either, and GetInt reads it as the default.
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) continue;
      e.isInt = true;
      e.intValue = static_cast<std::int32_t>(v);
    } else if (type == SQLITE_TEXT) {
      e.isInt = false;
      e.textValue = ColumnText(all_, 1);
    } else {
      continue;  // a value of another kind was not written by the game; GetInt/GetString ignore it too
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::string DefaultSavePath() {
  namespace fs = std::filesystem;
  fs::path base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    base = fs::path(home) / ".local" / "share";
  } else {
    base = ".";  // no home at all (a bare container): keep progress beside the program's working folder
  }
  const fs::path folder = base / "cellblock";
  std::error_code ec;
  fs::create_directories(folder, ec);  // a failure shows up, with the path, when the file is opened
  return (folder / "save.db").string();
}

SaveStore OpenSaveStore(const std::string& path) {
  SaveStore result;
  result.store = SqliteStore::Open(path, result.error);
  if (!result.store) {
    if (result.error.empty()) result.error = "save file " + path + " cannot be opened";
    result.error += ". Progress of this session will not be saved; the file was left as it is.";
    Log::Error(result.error);
    result.store = std::make_unique<MemoryStore>();
  }
  return result;
}

}  // namespace cb
