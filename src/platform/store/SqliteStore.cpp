#include "platform/store/SqliteStore.h"

#include <fcntl.h>     // open: the file descriptor that carries the exclusive claim
#include <sqlite3.h>
#include <sys/file.h>  // flock: one game per save file
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"

namespace cb {

namespace fs = std::filesystem;

namespace {

constexpr int IN_USE_RETRIES = 50;    // tries to claim a file another copy still holds...
constexpr int IN_USE_RETRY_MS = 20;   // ...this far apart (a second in all)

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

// A connection closed when the scope ends (the backup and the copies read at open).
struct DbScope {
  sqlite3* db = nullptr;
  ~DbScope() { sqlite3_close_v2(db); }
};

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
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

// The checksum of one row (FNV-1a over the key, the value's kind and the value). Damage inside a data
// page that SQLite's own page checks do not see (a garbled key, a changed number) fails it.
std::uint32_t RowSum(std::string_view key, bool isInt, std::int64_t intValue, std::string_view text) {
  std::uint32_t h = 2166136261u;
  auto mix = [&h](std::string_view bytes) {
    for (unsigned char c : bytes) {
      h ^= c;
      h *= 16777619u;
    }
  };
  mix(key);
  mix(std::string_view(isInt ? "\0i" : "\0t", 2));
  if (isInt) mix(std::to_string(intValue));
  else mix(text);
  return h;
}

// The sum a stored row should carry; false for values of kinds the game never writes.
bool ExpectedSum(sqlite3_stmt* s, int keyColumn, int valueColumn, std::uint32_t& out) {
  const std::string key = ColumnText(s, keyColumn);
  switch (sqlite3_column_type(s, valueColumn)) {
    case SQLITE_INTEGER: out = RowSum(key, true, sqlite3_column_int64(s, valueColumn), {}); return true;
    case SQLITE_TEXT: out = RowSum(key, false, 0, ColumnText(s, valueColumn)); return true;
    default: return false;
  }
}

// Writable as the player means it: a file or folder with every write bit off is read-only, also for a
// superuser whom the system would let write anyway.
bool Writable(const fs::path& p) {
  if (access(p.c_str(), W_OK) != 0) return false;
  struct stat st {};
  return stat(p.c_str(), &st) != 0 || (st.st_mode & 0222) != 0;
}

fs::path FolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Rows of the open save whose checksum fails. -1 when the rows cannot be read.
int CountDamagedRows(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value, sum FROM kv WHERE sum IS NOT NULL", -1, &s, nullptr) != SQLITE_OK)
    return -1;
  int damaged = 0;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    std::uint32_t expected = 0;
    if (!ExpectedSum(s, 0, 1, expected) || sqlite3_column_type(s, 2) != SQLITE_INTEGER ||
        static_cast<std::uint32_t>(sqlite3_column_int64(s, 2)) != expected)
      ++damaged;
  }
  sqlite3_finalize(s);
  return rc == SQLITE_DONE ? damaged : -1;
}

// "key,value" (a save written before rows had checksums) or "key,value,sum"; anything else is
// another program's table.
std::string KvColumns(sqlite3* db) {
  std::string columns;
  if (QueryText(db, "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('kv') ORDER BY cid)",
                columns) != SQLITE_OK)
    return {};
  return columns;
}

// Whether the backup beside a save is a sound save to fall back to.
bool BackupIsSound(const std::string& backup) {
  std::error_code ec;
  if (!fs::is_regular_file(backup, ec)) return false;
  DbScope b;
  if (sqlite3_open_v2(backup.c_str(), &b.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return false;
  std::string text;
  if (QueryText(b.db, "PRAGMA quick_check(1)", text) != SQLITE_OK || text != "ok") return false;
  if (KvColumns(b.db) != "key,value,sum") return false;
  return CountDamagedRows(b.db) == 0;
}

// Replaces the content of the open save with its backup (same file, same claim on it); the damaged
// file's bytes are copied aside first.
bool RestoreBackup(sqlite3* db, const std::string& path) {
  const std::string backup = SqliteStore::BackupPath(path);
  if (!BackupIsSound(backup)) return false;
  std::error_code ec;
  const std::string damaged = SqliteStore::DamagedPath(path);
  fs::copy_file(path, damaged, fs::copy_options::overwrite_existing, ec);
  if (ec) return false;
  if (fs::exists(path + "-wal")) fs::copy_file(path + "-wal", damaged + "-wal", fs::copy_options::overwrite_existing, ec);
  DbScope b;
  if (sqlite3_open_v2(backup.c_str(), &b.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return false;
  sqlite3_backup* copy = sqlite3_backup_init(db, "main", b.db, "main");
  if (!copy) return false;
  const int rc = sqlite3_backup_step(copy, -1);
  sqlite3_backup_finish(copy);
  return rc == SQLITE_DONE;
}

// The last good save, written beside the file as a fresh compact database and then put in place, so a
// kill while writing it leaves the previous backup.
void WriteBackup(sqlite3* db, const std::string& path) {
  const std::string backup = SqliteStore::BackupPath(path);
  const std::string partial = backup + ".new";
  std::error_code ec;
  fs::remove(partial, ec);
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &s, nullptr) != SQLITE_OK) return;
  BindText(s, 1, partial);
  const int rc = sqlite3_step(s);
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) {
    Log::Warning("save file " + path + ": could not keep a backup (" + sqlite3_errmsg(db) + ")");
    fs::remove(partial, ec);
    return;
  }
  fs::rename(partial, backup, ec);
}

}  // namespace

SqliteStore::SqliteStore(sqlite3* db, std::string path, int lockFd) : db_(db), path_(std::move(path)), lockFd_(lockFd) {}

SqliteStore::~SqliteStore() {
  if (db_ && !Commit(/*finalAttempt=*/true))
    Log::Error("save file " + path_ + ": " + std::to_string(pendingWrites()) +
               " change(s) of this session could not be written (" + sqlite3_errmsg(db_) + ")");
  for (sqlite3_stmt* s : {get_, set_, delete_, deleteAll_, all_}) sqlite3_finalize(s);
  sqlite3_close_v2(db_);  // the last connection checkpoints the log into the file
  // Closed only after SQLite let go of the file: closing any descriptor of it drops SQLite's locks.
  if (lockFd_ >= 0) close(lockFd_);
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string& error, Refusal* why,
                                               bool keepBackup) {
  Refusal ignored = Refusal::None;
  Refusal& refusal = why ? *why : ignored;
  refusal = Refusal::None;
  error.clear();
  auto refuse = [&](Refusal kind, std::string message) {
    refusal = kind;
    error = std::move(message);
    return std::unique_ptr<SqliteStore>();
  };

  std::error_code ec;
  if (fs::is_directory(path, ec)) return refuse(Refusal::Other, "save file " + path + " cannot be opened: it is a folder");
  const bool existed = fs::exists(path, ec);
  if (existed && (!Writable(path) || !Writable(FolderOf(path))))
    return refuse(Refusal::ReadOnly, "save file " + path + " is read-only");

  // The claim: one game per save. Taken before SQLite reads anything, so two copies never mix it.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return refuse(Refusal::Other, "save file " + path + " cannot be opened (" + std::strerror(errno) + ")");
  // A copy that is just ending (quitting, or killed a moment ago) lets go of the file within moments:
  // it is given up to a second before the file counts as in use.
  bool claimed = flock(fd, LOCK_EX | LOCK_NB) == 0;
  for (int tries = 0; !claimed && tries < IN_USE_RETRIES; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(IN_USE_RETRY_MS));
    claimed = flock(fd, LOCK_EX | LOCK_NB) == 0;
  }
  if (!claimed) {
    close(fd);
    return refuse(Refusal::InUse, "save file " + path + " is in use by another copy of the game");
  }
  auto forgetNew = [&] {
    if (!existed) fs::remove(path, ec);  // nothing was kept in a file this call made
  };

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  std::unique_ptr<SqliteStore> store(new SqliteStore(db, path, fd));
  if (rc != SQLITE_OK) {
    std::string m = "save file " + path + " cannot be opened (" + Describe(db, rc) + ")";
    store.reset();
    forgetNew();
    return refuse(Refusal::Other, m);
  }
  sqlite3_busy_timeout(db, 0);  // a frame never waits: a busy file is tried again at a later frame

  // Everything up to the journal mode only reads, so a file refused here is left byte for byte.
  std::string text;
  rc = QueryText(db, "SELECT count(*) FROM sqlite_master", text);
  if (rc == SQLITE_NOTADB) return refuse(Refusal::Other, "save file " + path + " is not a saved-progress database");
  const bool damagedPages = rc == SQLITE_CORRUPT;
  if (rc != SQLITE_OK && !damagedPages)
    return refuse(Refusal::Other, "save file " + path + " cannot be read (" + Describe(db, rc) + ")");
  const bool emptyFile = !damagedPages && text == "0";
  if (sqlite3_db_readonly(db, "main") == 1) return refuse(Refusal::ReadOnly, "save file " + path + " is read-only");

  std::string restoredWhy;  // set when the backup took the place of the file's content
  std::string check;
  rc = damagedPages ? SQLITE_CORRUPT : QueryText(db, "PRAGMA quick_check(1)", check);
  if (rc != SQLITE_OK || check != "ok") {
    for (char& ch : check)
      if (ch == '\n') ch = ' ';
    const std::string what = rc != SQLITE_OK ? Describe(db, rc) : check;
    if (!RestoreBackup(db, path)) return refuse(Refusal::Other, "save file " + path + " is damaged (" + what + ")");
    restoredWhy = "its pages are damaged";
  }
  if (!emptyFile) {
    rc = QueryText(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv'", text);
    const std::string columns = KvColumns(db);
    if (rc != SQLITE_OK || text != "1" || (columns != "key,value" && columns != "key,value,sum"))
      return refuse(Refusal::Other, "save file " + path + " is a database of something else, not saved progress");
  }
  int damagedRows = 0;
  if (!emptyFile && restoredWhy.empty() && KvColumns(db) == "key,value,sum") {
    damagedRows = CountDamagedRows(db);
    if (damagedRows < 0) return refuse(Refusal::Other, "save file " + path + " is damaged (its rows cannot be read)");
    if (damagedRows > 0 && RestoreBackup(db, path)) {
      restoredWhy = std::to_string(damagedRows) + " saved value(s) are damaged";
      damagedRows = 0;
    }
  }

  rc = QueryText(db, "PRAGMA journal_mode=WAL", text);
  if (rc != SQLITE_OK) return refuse(Refusal::Other, "save file " + path + " cannot be written (" + Describe(db, rc) + ")");
  if (text != "wal") Log::Warning("save file " + path + ": write-ahead log unavailable, using " + text);
  // NORMAL with WAL: a committed frame survives the process dying; only a power cut can lose the last ones.
  QueryText(db, "PRAGMA synchronous=NORMAL", text);
  // A save of today's layout with nothing to mend is not written at open, so one that another program
  // holds locked still opens (its writes wait in memory until the file is free).
  std::string unsummed;
  const bool current = !emptyFile && KvColumns(db) == "key,value,sum";
  if (current) QueryText(db, "SELECT count(*) FROM kv WHERE sum IS NULL", unsummed);
  const bool setUp = !current || damagedRows > 0 || unsummed != "0";
  sqlite3_busy_timeout(db, 2000);  // setting the file up once may wait for another program a little
  rc = !setUp ? SQLITE_OK
              : sqlite3_exec(db,
                             "BEGIN IMMEDIATE;"
                             "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL, sum INTEGER) WITHOUT ROWID;",
                             nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && KvColumns(db) == "key,value") rc = sqlite3_exec(db, "ALTER TABLE kv ADD COLUMN sum INTEGER", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && damagedRows > 0) {
    // No sound backup: the damaged file is kept aside and its damaged values are dropped, so they read
    // as never saved instead of as garbage.
    fs::copy_file(path, DamagedPath(path), fs::copy_options::overwrite_existing, ec);
    if (fs::exists(path + "-wal"))
      fs::copy_file(path + "-wal", DamagedPath(path) + "-wal", fs::copy_options::overwrite_existing, ec);
    std::vector<std::string> bad;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value, sum FROM kv WHERE sum IS NOT NULL", -1, &s, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        std::uint32_t expected = 0;
        if (!ExpectedSum(s, 0, 1, expected) || sqlite3_column_type(s, 2) != SQLITE_INTEGER ||
            static_cast<std::uint32_t>(sqlite3_column_int64(s, 2)) != expected)
          bad.push_back(ColumnText(s, 0));
      }
      sqlite3_finalize(s);
    }
    for (const std::string& key : bad) {
      sqlite3_stmt* d = nullptr;
      if (sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, &d, nullptr) != SQLITE_OK) continue;
      BindText(d, 1, key);
      sqlite3_step(d);
      sqlite3_finalize(d);
    }
  }
  if (rc == SQLITE_OK && setUp) {
    // Rows written before rows had checksums (or by hand) get theirs now.
    sqlite3_stmt* s = nullptr;
    sqlite3_stmt* u = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv WHERE sum IS NULL", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "UPDATE kv SET sum = ?2 WHERE key = ?1", -1, &u, nullptr) == SQLITE_OK) {
      while (sqlite3_step(s) == SQLITE_ROW) {
        std::uint32_t sum = 0;
        if (!ExpectedSum(s, 0, 1, sum)) continue;
        const std::string key = ColumnText(s, 0);
        BindText(u, 1, key);
        sqlite3_bind_int64(u, 2, sum);
        sqlite3_step(u);
        sqlite3_reset(u);
      }
    }
    sqlite3_finalize(s);
    sqlite3_finalize(u);
    rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    std::string m = "save file " + path + " cannot be written (" + Describe(db, rc) + ")";
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return refuse(Refusal::Other, m);
  }
  sqlite3_busy_timeout(db, 0);
  if (!store->Prepare(error)) {
    refusal = Refusal::Other;
    return nullptr;
  }

  if (!restoredWhy.empty()) {
    store->Notice("save file " + path + " was damaged (" + restoredWhy + "): the last good save is back in its place; " +
                  "the damaged file is kept as " + DamagedPath(path));
  } else if (damagedRows > 0) {
    store->Notice("save file " + path + ": " + std::to_string(damagedRows) +
                  " saved value(s) were damaged and read as never saved (no sound backup); the damaged file is kept as " +
                  DamagedPath(path));
  } else if (keepBackup && !store->All().empty()) {
    WriteBackup(db, path);
  }
  return store;
}

bool SqliteStore::Prepare(std::string& error) {
  struct Statement {
    sqlite3_stmt** out;
    const char* sql;
  };
  const Statement statements[] = {
      {&get_, "SELECT value FROM kv WHERE key = ?1"},
      {&set_, "INSERT OR REPLACE INTO kv (key, value, sum) VALUES (?1, ?2, ?3)"},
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

void SqliteStore::Notice(std::string text) {
  Log::Warning(text);  // the terminal hears it once; the window shows it through TakeNotice
  notice_ = std::move(text);
}

std::string SqliteStore::TakeNotice() {
  std::string out = std::move(notice_);
  notice_.clear();
  return out;
}

// ---------------------------------------------------------------------------------------------
// Reads: this session's writes not yet committed come first, then the file.

bool SqliteStore::ReadRow(const std::string& key, Pending& out) const {
  StatementScope scope(get_);
  BindText(get_, 1, key);
  if (sqlite3_step(get_) != SQLITE_ROW) return false;
  out.kind = Pending::Kind::Deleted;  // present, but of a kind the game never writes
  const int type = sqlite3_column_type(get_, 0);
  if (type == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(get_, 0);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
      Log::Warning("save file " + path_ + ": value of " + key + " is out of range; using the default");
      return true;
    }
    out.kind = Pending::Kind::Int;
    out.intValue = static_cast<std::int32_t>(v);
  } else if (type == SQLITE_TEXT) {
    out.kind = Pending::Kind::Text;
    out.textValue = ColumnText(get_, 0);
  }
  return true;
}

std::int32_t SqliteStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
  if (auto it = pending_.find(key); it != pending_.end())
    return it->second.kind == Pending::Kind::Int ? it->second.intValue : defaultValue;
  Pending row;
  if (wipePending_ || !ReadRow(key, row)) return defaultValue;
  return row.kind == Pending::Kind::Int ? row.intValue : defaultValue;
}

std::string SqliteStore::GetString(const std::string& key, const std::string& defaultValue) const {
  if (auto it = pending_.find(key); it != pending_.end())
    return it->second.kind == Pending::Kind::Text ? it->second.textValue : defaultValue;
  Pending row;
  if (wipePending_ || !ReadRow(key, row)) return defaultValue;
  return row.kind == Pending::Kind::Text ? row.textValue : defaultValue;
}

bool SqliteStore::HasKey(const std::string& key) const {
  if (auto it = pending_.find(key); it != pending_.end()) return it->second.kind != Pending::Kind::Deleted;
  if (wipePending_) return false;
  StatementScope scope(get_);
  BindText(get_, 1, key);
  return sqlite3_step(get_) == SQLITE_ROW;
}

std::vector<Store::Entry> SqliteStore::All() const {
  std::map<std::string, Entry, std::less<>> rows;
  if (!wipePending_) {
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
      std::string key = e.key;
      rows.emplace(std::move(key), std::move(e));
    }
  }
  for (const auto& [key, p] : pending_) {
    if (p.kind == Pending::Kind::Deleted) rows.erase(key);
    else rows[key] = Entry{key, p.kind == Pending::Kind::Int, p.intValue, p.textValue};
  }
  std::vector<Entry> out;
  out.reserve(rows.size());
  for (auto& [key, e] : rows) out.push_back(std::move(e));
  return out;
}

// ---------------------------------------------------------------------------------------------
// Writes: held until the frame ends.

void SqliteStore::SetInt(const std::string& key, std::int32_t value) {
  Pending& p = pending_[key];
  p.kind = Pending::Kind::Int;
  p.intValue = value;
  p.textValue.clear();
}

void SqliteStore::SetString(const std::string& key, const std::string& value) {
  Pending& p = pending_[key];
  p.kind = Pending::Kind::Text;
  p.intValue = 0;
  p.textValue = value;
}

void SqliteStore::DeleteKey(const std::string& key) {
  Pending& p = pending_[key];
  p.kind = Pending::Kind::Deleted;
  p.textValue.clear();
}

void SqliteStore::DeleteAll() {
  pending_.clear();
  wipePending_ = true;
}

void SqliteStore::EndFrame() {
  if (pending_.empty() && !wipePending_) return;
  if (busy_ && Clock::now() < nextAttempt_) return;
  Commit(/*finalAttempt=*/false);
}

bool SqliteStore::Commit(bool finalAttempt) {
  if (pending_.empty() && !wipePending_) return true;
  if (finalAttempt) sqlite3_busy_timeout(db_, 2000);  // quitting may wait a little for the file
  bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) {
    if (wipePending_) {
      StatementScope scope(deleteAll_);
      ok = sqlite3_step(deleteAll_) == SQLITE_DONE;
    }
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
      const Pending& p = it->second;
      if (p.kind == Pending::Kind::Deleted) {
        StatementScope scope(delete_);
        BindText(delete_, 1, it->first);
        ok = sqlite3_step(delete_) == SQLITE_DONE;
        continue;
      }
      StatementScope scope(set_);
      BindText(set_, 1, it->first);
      const bool isInt = p.kind == Pending::Kind::Int;
      if (isInt) sqlite3_bind_int64(set_, 2, p.intValue);
      else BindText(set_, 2, p.textValue);
      sqlite3_bind_int64(set_, 3, RowSum(it->first, isInt, p.intValue, p.textValue));
      ok = sqlite3_step(set_) == SQLITE_DONE;
    }
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  if (finalAttempt) sqlite3_busy_timeout(db_, 0);
  const Clock::time_point now = Clock::now();
  if (ok) {
    pending_.clear();
    wipePending_ = false;
    if (toldBusy_) Log::Info("save file " + path_ + ": progress is written again");
    busy_ = toldBusy_ = false;
    return true;
  }
  // Everything stays pending, in order; the next try comes a little later so a locked file costs a
  // frame nothing more than one failed lock attempt now and then.
  if (!busy_) {
    busy_ = true;
    busySince_ = now;
  }
  nextAttempt_ = now + std::chrono::milliseconds(100);
  if (!toldBusy_ && now - busySince_ >= std::chrono::seconds(1)) {
    toldBusy_ = true;
    Notice("save file " + path_ + " cannot be written now (" + sqlite3_errmsg(db_) +
           "): progress is kept and written as soon as the file is free");
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Front ends

std::string DefaultSavePath() {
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

namespace {

// Reads a save the game may not write: a copy of it (with its log) is opened in a private folder and
// read into memory, so the file itself gets no lock, no log and no change at all.
std::unique_ptr<MemoryStore> ReadOnlyCopy(const std::string& path, std::string& error) {
  std::string pattern = (fs::temp_directory_path() / "cellblock-readonly-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    error = "save file " + path + " is read-only and could not be read (" + std::strerror(errno) + ")";
    return nullptr;
  }
  const fs::path folder = pattern;
  const std::string copy = (folder / "save.db").string();
  std::error_code ec;
  fs::copy_file(path, copy, ec);
  if (!ec && fs::exists(path + "-wal")) fs::copy_file(path + "-wal", copy + "-wal", ec);
  // The copies took the file's read-only mode along; they are ours to open.
  if (!ec) fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  if (!ec && fs::exists(copy + "-wal"))
    fs::permissions(copy + "-wal", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
  std::unique_ptr<MemoryStore> out;
  if (ec) {
    error = "save file " + path + " is read-only and could not be read (" + ec.message() + ")";
  } else if (std::unique_ptr<SqliteStore> s = SqliteStore::Open(copy, error, nullptr, /*keepBackup=*/false)) {
    out = std::make_unique<MemoryStore>();
    for (const Store::Entry& e : s->All()) {
      if (e.isInt) out->SetInt(e.key, e.intValue);
      else out->SetString(e.key, e.textValue);
    }
  } else {
    // Said of the player's file, not of the private copy.
    for (std::size_t at = error.find(copy); at != std::string::npos; at = error.find(copy))
      error.replace(at, copy.size(), path);
  }
  fs::remove_all(folder, ec);
  return out;
}

}  // namespace

SaveStore OpenSaveStore(const std::string& path) {
  SaveStore result;
  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);  // a failure shows up when the file is opened

  SqliteStore::Refusal why = SqliteStore::Refusal::None;
  result.store = SqliteStore::Open(path, result.error, &why);
  if (result.store) return result;
  if (why == SqliteStore::Refusal::ReadOnly) {
    std::string error;
    if (std::unique_ptr<MemoryStore> copy = ReadOnlyCopy(path, error)) {
      result.readOnly = true;
      result.error = "save file " + path + " is read-only: your progress is loaded, but what you do in this run cannot be kept";
      Log::Warning(result.error);
      copy->SetNotice(result.error);  // the window says it too
      result.store = std::move(copy);
      return result;
    }
    result.error = error;
  }
  result.inUse = why == SqliteStore::Refusal::InUse;
  if (result.error.empty()) result.error = "save file " + path + " cannot be opened";
  if (!result.inUse) result.error += ". Progress of this session will not be saved; the file was left as it is.";
  Log::Error(result.error);
  auto memory = std::make_unique<MemoryStore>();
  memory->SetNotice(result.error);
  result.store = std::move(memory);
  return result;
}

bool WipeProgress(Store& store, std::string& error) {
  error.clear();
  store.DeleteAll();
  store.EndFrame();
  auto* file = dynamic_cast<SqliteStore*>(&store);
  if (!file) return true;
  if (file->pendingWrites() > 0) {
    error = "save file " + file->path() + " cannot be wiped now: another program holds it (it is wiped as soon as it is free)";
    return false;
  }
  std::error_code ec;
  fs::remove(SqliteStore::BackupPath(file->path()), ec);
  return true;
}

}  // namespace cb
