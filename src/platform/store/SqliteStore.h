// The saved-progress store on disk: one SQLite file in WAL mode, one row per key with a checksum.
// Writes of a frame are held in memory and committed at the frame's end as one transaction, so a
// kill at any moment leaves the file at a frame boundary. While a game has the file open it holds
// it exclusively; a second copy of the game is refused.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "platform/store/Store.h"

struct sqlite3;       // SQLite's connection; sqlite3.h stays in the .cpp
struct sqlite3_stmt;  // a prepared statement

namespace cb {

class SqliteStore final : public Store {
 public:
  // Why a file was refused, for front ends that treat the cases apart.
  enum class Refusal { None, InUse, ReadOnly, Other };

  // Opens the file at `path`, creating it (not its folder) when absent. Returns null and sets `error`
  // to a message naming the path when the file cannot be opened, is not a database of saved progress,
  // is damaged beyond what its backup can mend, is read-only, or is held by another copy of the game.
  // A file refused here has not been written to. Rows whose checksum fails are reported (TakeNotice):
  // the backup beside the file (path + ".bak", the last good save, made at every sound open) takes
  // their place when it is sound, and the damaged file is kept as path + ".damaged".
  static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string& error, Refusal* why = nullptr,
                                           bool keepBackup = true);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  const std::string& path() const { return path_; }
  static std::string BackupPath(const std::string& path) { return path + ".bak"; }
  static std::string DamagedPath(const std::string& path) { return path + ".damaged"; }

  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const override;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
  void SetInt(const std::string& key, std::int32_t value) override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  std::vector<Entry> All() const override;
  void EndFrame() override;
  std::string TakeNotice() override;

  // Writes still waiting for the file (it was locked by another program); 0 once all are on disk.
  std::size_t pendingWrites() const { return pending_.size() + (wipePending_ ? 1 : 0); }

 private:
  // A write not yet committed: a value, or the key's removal.
  struct Pending {
    enum class Kind { Int, Text, Deleted } kind = Kind::Deleted;
    std::int32_t intValue = 0;
    std::string textValue;
  };

  SqliteStore(sqlite3* db, std::string path, int lockFd);
  bool Prepare(std::string& error);
  // Commits what is pending; false (everything kept) when the file is busy or the write failed.
  bool Commit(bool finalAttempt);
  void Notice(std::string text);
  // The committed row of `key`: false when absent.
  bool ReadRow(const std::string& key, Pending& out) const;

  sqlite3* db_ = nullptr;
  std::string path_;
  int lockFd_ = -1;  // holds the exclusive claim on the file (flock) while the game has it open
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* all_ = nullptr;

  std::map<std::string, Pending, std::less<>> pending_;
  bool wipePending_ = false;  // every committed row goes before the pending writes are applied
  using Clock = std::chrono::steady_clock;
  Clock::time_point nextAttempt_{};   // a busy file is tried again from here on
  Clock::time_point busySince_{};     // first failed commit of the writes now waiting
  bool busy_ = false;
  bool toldBusy_ = false;
  std::string notice_;
};

// Where the game keeps its progress: $XDG_DATA_HOME/cellblock/save.db, or
// ~/.local/share/cellblock/save.db when XDG_DATA_HOME is unset or not absolute. Creates the folder.
std::string DefaultSavePath();

// The store a front end plays on. `error` is empty when the file opened for reading and writing;
// otherwise it holds what to tell the player (once, in the terminal and in the window), and `store`
// is an in-memory store: filled from the file when it could be read (a read-only save), empty
// otherwise. The file on disk is then left exactly as it was.
struct SaveStore {
  std::unique_ptr<Store> store;  // never null
  std::string error;
  bool inUse = false;     // another copy of the game holds the file
  bool readOnly = false;  // the progress was read, but this run's cannot be kept
  bool persistent() const { return error.empty(); }
};
// Creates a missing folder of `path` first, as for the default path.
SaveStore OpenSaveStore(const std::string& path);

// Starting over: deletes every saved value of `store` at once (committed now, not at the frame's end)
// and, for a save file, its backup too, so nothing of the old game can come back. Settings, kept apart
// from progress, are not touched. False, with `error`, when the file could not be written now.
bool WipeProgress(Store& store, std::string& error);

}  // namespace cb
