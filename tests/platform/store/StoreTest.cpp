// The key-value store on both backends, damaged save files, and durability when the game is killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>  // to make a database of another program
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <thread>
#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed afterwards.
struct TempFolder {
  fs::path path;
  // mkdtemp replaces the X's inside the buffer it is given, so the pattern has to be a writable
  // string of its own and not a temporary or a literal.
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "cellblock-store-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  // The error_code overload keeps a failed removal from throwing out of a destructor, which would
  // end the whole test program.
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string File(const char* name) const { return (path / name).string(); }
};

// Binary mode matters here: the bytes are compared before and after a store has touched the file,
// and are patched at fixed offsets.
std::string ReadBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Failure is recorded with EXPECT because gtest's ASSERT macros cannot be used in a function that
// returns a value. The caller still gets the null pointer and has to check it before use where a
// refusal is possible.
std::unique_ptr<Store> OpenSqlite(const std::string& file) {
  std::string error;
  std::unique_ptr<Store> s = SqliteStore::Open(file, error);
  EXPECT_NE(s, nullptr) << error;
  return s;
}

// One list of steps runs against each backend through the Store interface, so the memory store and
// the SQLite store are held to the same behaviour. A rule added here has to hold for both.
TEST(Store, BothBackendsKeepIntsAndTextsByKey) {
  TempFolder dir;
  struct Backend {
    const char* name;
    std::function<std::unique_ptr<Store>()> open;
  };
  const Backend backends[] = {
      {"memory", [] { return std::make_unique<MemoryStore>(); }},
      {"sqlite", [&] { return OpenSqlite(dir.File("save.db")); }},
  };
  for (const Backend& b : backends) {
    SCOPED_TRACE(b.name);
    std::unique_ptr<Store> s = b.open();
    ASSERT_NE(s, nullptr);

    // Absent keys: the given default, and no presence.
    EXPECT_EQ(s->GetInt("Coins", -1), -1);
    EXPECT_EQ(s->GetString("Inventory_12345"), "");
    EXPECT_EQ(s->GetString("Inventory_12345", "x"), "x");
    EXPECT_FALSE(s->HasKey("Coins"));

    struct Case {
      const char* what;
      std::string key;
      bool isInt;
      std::int32_t i;
      std::string text;
    };
    // The values sit on the edges: both ends of the 32-bit range, and zero and empty text, which
    // must not be mistaken for absent keys. The odd text is built with an explicit length of 8,
    // since a plain literal would stop at its NUL and lose the last letter.
    const Case cases[] = {
        {"positive", "Coins", true, 1250, ""},
        {"negative (guide target reached)", "TARGET", true, -1, ""},
        {"smallest 32-bit", "Min", true, INT32_MIN, ""},
        {"largest 32-bit", "Max", true, INT32_MAX, ""},
        {"zero still counts as present", "LockState_31416", true, 0, ""},
        {"text", "Inventory_12345", false, 0, "0/12_3/4"},
        {"empty text is present", "WallGroup_5", false, 0, ""},
        {"text with quotes, newline and NUL", "Odd", false, 0, std::string("a'b\"c\n\0d", 8)},
        {"key with spaces and unicode", "clé de test", true, 7, ""},
    };
    for (const Case& c : cases) {
      if (c.isInt)
        s->SetInt(c.key, c.i);
      else
        s->SetString(c.key, c.text);
    }
    // Overwrite, including an int key turned to text and back.
    s->SetInt("Coins", 1300);
    // Writing a key with the other type replaces the old entry instead of adding a second one.
    // Kind ends as the int 3 and counts once in All().
    s->SetString("Kind", "text first");
    s->SetInt("Kind", 3);

    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_TRUE(s->HasKey(c.key));
      if (c.isInt) {
        // Coins was stored as 1250 from the table and then overwritten, so it is the one key whose
        // expected value differs from its case.
        EXPECT_EQ(s->GetInt(c.key, 99), c.key == "Coins" ? 1300 : c.i);
        EXPECT_EQ(s->GetString(c.key, "default"), "default") << "an int key reads as the text default";
      } else {
        EXPECT_EQ(s->GetString(c.key, "default"), c.text);
        EXPECT_EQ(s->GetInt(c.key, 99), 99) << "a text key reads as the int default";
      }
    }
    EXPECT_EQ(s->GetInt("Kind"), 3);
    // Nine cases plus Kind make ten entries. Coins was written twice and Kind twice, and neither
    // may show up twice.
    EXPECT_EQ(s->All().size(), std::size(cases) + 1);
    // The order is by byte value. Upper case sorts before lower case, so Coins precedes "clé de
    // test"; an order that ignored case would put the latter first, as l comes before o.
    EXPECT_EQ(s->All().front().key, "Coins");  // sorted by key

    s->DeleteKey("Coins");
    EXPECT_FALSE(s->HasKey("Coins"));
    s->DeleteAll();
    for (const Case& c : cases) EXPECT_FALSE(s->HasKey(c.key)) << c.what;
    EXPECT_TRUE(s->All().empty());
    s->SetInt("WORLD", 2);  // the world change writes right after the wipe
    EXPECT_EQ(s->GetInt("WORLD"), 2);
  }
}

// The inner scope destroys the first store, so the second one can only get its values from the
// file. The deleted key checks that removals are written out as well as additions.
TEST(Store, SqliteValuesSurviveClosingAndReopening) {
  TempFolder dir;
  const std::string file = dir.File("save.db");
  {
    auto s = OpenSqlite(file);
    s->SetInt("LevelIndex", 4);
    s->SetString("Inventory_777", "1/3");
    s->SetInt("gone", 1);
    s->DeleteKey("gone");
  }
  auto s = OpenSqlite(file);
  EXPECT_EQ(s->GetInt("LevelIndex"), 4);
  EXPECT_EQ(s->GetString("Inventory_777"), "1/3");
  EXPECT_FALSE(s->HasKey("gone"));
}

// A save file edited by another tool can hold values the game never writes: they read as absent
// everywhere, and are never cut down to a wrong 32-bit value.
TEST(Store, SqliteValuesTheGameNeverWritesReadAsDefaults) {
  TempFolder dir;
  const std::string file = dir.File("edited.db");
  // The store is a temporary, destroyed at the end of this statement. The file is therefore closed
  // before the raw connection below edits it.
  OpenSqlite(file)->SetInt("Coins", 7);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Cut to 32 bits, 4294967297 would read as 1 and -4294967296 as 0, both believable amounts.
    // The real number and the blob cover the column types that are neither int nor text.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv (key, value) VALUES ('Big', 4294967297), ('Small', -4294967296), "
                           "('Real', 2.5), ('Blob', x'00ff')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  LogCapture log;
  auto s = OpenSqlite(file);
  for (const char* key : {"Big", "Small", "Real", "Blob"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(s->GetInt(key, -9), -9);
    EXPECT_EQ(s->GetString(key, "none"), "none");
  }
  // All() has to agree with the getters: the four foreign rows are left out of the list too, and
  // only Coins remains.
  const std::vector<Store::Entry> all = s->All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].key, "Coins");
  EXPECT_EQ(all[0].intValue, 7);
}

TEST(Store, UnusableSaveFilesAreReportedWithTheirPathAndLeftUntouched) {
  TempFolder dir;
  // A real save whose inner pages were overwritten.
  const std::string damaged = dir.File("damaged.db");
  {
    auto s = OpenSqlite(damaged);
    // 400 values of 200 characters are about 80,000 bytes of text, enough to spread the table well
    // beyond the part of the file that is overwritten below.
    for (int i = 0; i < 400; ++i) s->SetString("Key_" + std::to_string(i), std::string(200, 'a' + i % 26));
  }
  {
    std::string bytes = ReadBytes(damaged);
    ASSERT_GT(bytes.size(), 4096u * 4);
    // Overwrites bytes 8192 to 12287 and leaves the start of the file intact. The file still looks
    // like a database by its header, so the damage has to be found further in.
    for (std::size_t i = 4096 * 2; i < 4096 * 3; ++i) bytes[i] = static_cast<char>(0xA5);
    WriteBytes(damaged, bytes);
  }
  const std::string text = dir.File("notes.db");
  WriteBytes(text, "these are not saved games, just some notes\n");
  const std::string truncatedHeader = dir.File("header.db");
  // The first 16 bytes are SQLite's own file signature, including its closing NUL, and 84 more
  // bytes fill the 100-byte header with nonsense. A check of the signature alone would accept this
  // file.
  WriteBytes(truncatedHeader, std::string("SQLite format 3\0", 16) + std::string(84, '\x7f'));
  const std::string folder = dir.File("folder.db");
  fs::create_directory(folder);
  const std::string foreign = dir.File("foreign.db");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INT); INSERT INTO scores VALUES ('a', 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // Another program's database with a table of the same name but its own columns.
  const std::string foreignKv = dir.File("foreign_kv.db");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreignKv.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv (k TEXT, v TEXT, stamp INT); INSERT INTO kv VALUES ('a', 'b', 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }

  struct Case {
    const char* what;
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {"text file", text, "not a saved-progress database"},
      {"bad header", truncatedHeader, "not a saved-progress database"},
      {"damaged pages", damaged, "damaged"},
      {"a folder", folder, "cannot be opened"},
      {"another program's database", foreign, "not saved progress"},
      {"another program's kv table", foreignKv, "not saved progress"},
  };
  // Each file goes through both ways in: SqliteStore::Open, which returns null and an error text,
  // and OpenSaveStore, which reports the same trouble but hands back a working store that is not
  // persistent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // False for the folder case, which has no bytes to compare; the untouched check further down
    // is skipped for it.
    const bool existed = fs::is_regular_file(c.path);
    const std::string before = existed ? ReadBytes(c.path) : "";
    std::string error;
    EXPECT_EQ(SqliteStore::Open(c.path, error), nullptr);
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;

    // The capture begins after the direct Open above, so the single expected line counts only what
    // OpenSaveStore logs.
    LogCapture log;
    SaveStore save = OpenSaveStore(c.path);
    ASSERT_NE(save.store, nullptr);
    EXPECT_FALSE(save.persistent());
    EXPECT_NE(save.error.find(c.path), std::string::npos);
    EXPECT_EQ(log.lines().size(), 1u) << "the problem is told once";
    EXPECT_TRUE(log.Contains(c.path));
    save.store->SetInt("Coins", 5);  // the run goes on in memory
    EXPECT_EQ(save.store->GetInt("Coins"), 5);
    // The store is closed before the bytes are compared, so a write made on closing would be
    // noticed as well.
    save.store.reset();
    if (existed) {
      EXPECT_EQ(ReadBytes(c.path), before) << "the file was written to";
    }
    // Reading a write-ahead-logged file may leave an empty log beside it; never one with writes in it.
    EXPECT_TRUE(!fs::exists(c.path + "-wal") || fs::file_size(c.path + "-wal") == 0);
  }
}

TEST(Store, DefaultSavePathFollowsXdgDataHome) {
  TempFolder dir;
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // The values are copied into strings because the pointers from getenv may stop being valid once
  // setenv changes the environment.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";

  setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
  EXPECT_EQ(DefaultSavePath(), (dir.path / "cellblock" / "save.db").string());
  EXPECT_TRUE(fs::is_directory(dir.path / "cellblock"));

  // A relative XDG_DATA_HOME counts as unset, so the path falls back to .local/share under HOME,
  // the same result as with the variable removed.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", dir.path.c_str(), 1);
  EXPECT_EQ(DefaultSavePath(), (dir.path / ".local" / "share" / "cellblock" / "save.db").string());
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultSavePath(), (dir.path / ".local" / "share" / "cellblock" / "save.db").string());

  // XDG_DATA_HOME is already unset at this point and needs restoring only if it had a value. HOME
  // was replaced, so it must be either restored or removed.
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

// "v<i>", appended rather than `"v" + std::to_string(i)`, which GCC 12 at -O3 misreads (-Wrestrict).
std::string TextValue(std::int32_t i) {
  std::string text = "v";
  text += std::to_string(i);
  return text;
}

// A child process plays the game and sends each frame's number through a pipe after EndFrame
// returns. The parent kills it without warning, then checks that every number it received is in
// the file. Frames that were never reported may be there or not; the test makes no claim about
// them.
TEST(Store, SqliteKeepsEveryEndedFrameWhenTheGameIsKilled) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "a WebAssembly program cannot fork a game to kill";
#endif
  TempFolder dir;
  const std::string file = dir.File("save.db");
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The game: writes values one after another and reports each write once it has returned.
    close(pipeFds[0]);
    std::string error;
    auto s = SqliteStore::Open(file, error);
    // _exit leaves at once, without running the exit handlers and buffered output the child
    // inherited from the test program.
    if (!s) _exit(3);
    for (std::int32_t i = 0;; ++i) {
      s->SetInt("Count_" + std::to_string(i), i);
      if (i % 3 == 0) s->SetString("Text_" + std::to_string(i), TextValue(i));
      s->EndFrame();  // the frame's writes are durable from here on
      // The report comes strictly after EndFrame, so a number in the pipe proves that its frame
      // had ended. A write this small enters a pipe whole, so the parent does not see half a
      // number. When the pipe is full the child waits here.
      if (write(pipeFds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
  }
  // The parent has to drop its own copy of the write end. Otherwise the reading loop after the
  // kill would never see the end of the pipe and would hang.
  close(pipeFds[1]);
  std::set<std::int32_t> reported;
  std::int32_t i = 0;
  while (reported.size() < 300 && read(pipeFds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i)) reported.insert(i);
  ASSERT_EQ(reported.size(), 300u) << "the writer stopped early";
  kill(child, SIGKILL);
  // Reports already in the pipe were also writes that had returned.
  while (read(pipeFds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i)) reported.insert(i);
  close(pipeFds[0]);
  int status = 0;
  // Waiting makes sure the child is really gone before the file is opened again, and the status
  // proves it died from SIGKILL and not through one of its own exits.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  auto s = OpenSqlite(file);
  for (std::int32_t v : reported) {
    ASSERT_EQ(s->GetInt("Count_" + std::to_string(v), -1), v) << "write " << v << " was lost";
    // The text exists only for every third number, such as 0, 3 and 6, and was written in the same
    // frame as the count, so both must have survived.
    if (v % 3 == 0) {
      ASSERT_EQ(s->GetString("Text_" + std::to_string(v)), TextValue(v));
    }
  }
}


// What another program reading the file sees (it never sees writes of a frame that has not ended).
std::string ReadOnDisk(const std::string& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::string out = "<absent>";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    // The statement is finalized before the connection is closed, because sqlite3_close refuses
    // while a statement is still open. Finalizing a null statement does nothing, which covers a
    // failed prepare.
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return out;
}

// Runs SQL behind the store's back. The ASSERT macros leave only this function, so a caller
// carries on after a failure here.
void Exec(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(Store, SqliteWritesOfAFrameReachTheFileTogetherWhenTheFrameEnds) {
  TempFolder dir;
  const std::string file = dir.File("save.db");
  auto s = OpenSqlite(file);
  s->SetInt("TraderCount_1", 9);
  s->SetString("Inventory_2", "0_3");
  EXPECT_EQ(s->GetInt("TraderCount_1"), 9) << "the game reads its own writes at once";
  EXPECT_EQ(ReadOnDisk(file, "TraderCount_1"), "<absent>");
  s->EndFrame();
  EXPECT_EQ(ReadOnDisk(file, "TraderCount_1"), "9");
  EXPECT_EQ(ReadOnDisk(file, "Inventory_2"), "0_3");

  // A wipe and the write after it land as one frame; in between the old value still reads as gone.
  s->DeleteAll();
  s->SetInt("WORLD", 1);
  EXPECT_FALSE(s->HasKey("TraderCount_1"));
  EXPECT_EQ(s->All().size(), 1u);
  // The wipe is so far visible only to the game: the store already answers that the key is gone,
  // while the file still holds the 9 from the last ended frame.
  EXPECT_EQ(ReadOnDisk(file, "TraderCount_1"), "9");
  s->EndFrame();
  EXPECT_EQ(ReadOnDisk(file, "TraderCount_1"), "<absent>");
  EXPECT_EQ(ReadOnDisk(file, "WORLD"), "1");
  // Writes of a frame that never ended are still kept when the game closes.
  s->SetInt("Coins", 4);
  // There is no EndFrame before this on purpose; closing the store has to write the waiting value
  // by itself.
  s.reset();
  EXPECT_EQ(ReadOnDisk(file, "Coins"), "4");
}

TEST(Store, ASecondCopyOfTheGameIsRefusedTheSave) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "WebAssembly has no file locks: in a browser the page holds its save alone";
#endif
  TempFolder dir;
  const std::string file = dir.File("save.db");
  auto first = OpenSqlite(file);
  first->SetInt("Coins", 1);
  first->EndFrame();

  std::string error;
  // The reason comes back separately from the text, so callers can tell a save that is in use from
  // one that is damaged without searching the message.
  SqliteStore::Refusal why = SqliteStore::Refusal::None;
  EXPECT_EQ(SqliteStore::Open(file, error, &why), nullptr);
  EXPECT_EQ(why, SqliteStore::Refusal::InUse);
  EXPECT_NE(error.find("in use by another copy of the game"), std::string::npos) << error;
  {
    LogCapture log;
    SaveStore second = OpenSaveStore(file);
    EXPECT_TRUE(second.inUse);
    EXPECT_FALSE(second.persistent());
    second.store->SetInt("Coins", 99);  // plays on memory: never reaches the first copy's file
  }
  // The first copy writes once more after the second has played. Reading 2 at the end shows that
  // it kept its hold on the file and that the 99 went nowhere.
  first->SetInt("Coins", 2);
  first.reset();
  EXPECT_EQ(OpenSqlite(file)->GetInt("Coins"), 2) << "the second copy mixed the save";
}

TEST(Store, AReadOnlySaveIsLoadedAndLeftExactlyAsItWas) {
  TempFolder dir;
  struct Case {
    const char* what;
    bool lockFolder;  // else only the file
  };
  for (const Case c : {Case{"read-only file", false}, Case{"file in a read-only folder", true}}) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir.path / (c.lockFolder ? "locked" : "open");
    fs::create_directory(folder);
    const std::string file = (folder / "save.db").string();
    {
      auto s = OpenSqlite(file);
      s->SetInt("LockState_41001", 0);
      s->SetString("Inventory_43001", "0_7");
    }
    // With any backup gone, the progress found below can only have come from the read-only file
    // itself.
    fs::remove(SqliteStore::BackupPath(file));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Without write permission on the folder, no log or lock file can be made beside the save. The
    // execute bit stays, since it is needed to reach the file by its path.
    if (c.lockFolder) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string before = ReadBytes(file);

    LogCapture log;
    SaveStore save = OpenSaveStore(file);
    EXPECT_TRUE(save.readOnly);
    EXPECT_FALSE(save.persistent());
    EXPECT_NE(save.error.find("cannot be kept"), std::string::npos) << save.error;
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(save.store->GetInt("LockState_41001", 1), 0) << "the progress in the file was not read";
    EXPECT_EQ(save.store->GetString("Inventory_43001"), "0_7");
    // Writes are accepted and live only for this run. The checks after the store is closed confirm
    // that neither the file nor its folder received anything.
    save.store->SetInt("Coins", 5);
    save.store->EndFrame();
    save.store.reset();

    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_FALSE(fs::exists(file + "-wal"));
    EXPECT_FALSE(fs::exists(file + "-shm"));
    // The write permission has to come back, or TempFolder could not remove the locked folder's
    // contents.
    fs::permissions(folder, fs::perms::owner_all);
  }
}

TEST(Store, AMissingFolderOfASavePathIsCreated) {
  TempFolder dir;
  const std::string file = dir.File("deep/er/save.db");
  SaveStore save = OpenSaveStore(file);
  EXPECT_TRUE(save.persistent()) << save.error;
  EXPECT_TRUE(fs::is_regular_file(file));
}

TEST(Store, ALockedSaveKeepsItsWritesUntilTheFileIsFree) {
  TempFolder dir;
  const std::string file = dir.File("save.db");
  auto store = OpenSqlite(file);
  auto* s = static_cast<SqliteStore*>(store.get());
  s->SetInt("Coins", 1);
  s->EndFrame();

  // Another program takes the write lock and keeps it.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, before any change is made. Other connections can
  // still read, but cannot write until the COMMIT further down.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  // The three frames write 10, 11 and 12 to the same key. None can reach the file, so the store
  // has to keep the newest and answer 12.
  for (int frame = 0; frame < 3; ++frame) {
    s->SetInt("Coins", 10 + frame);
    s->EndFrame();  // does not wait for the lock
  }
  EXPECT_GT(s->pendingWrites(), 0u);
  EXPECT_EQ(s->GetInt("Coins"), 12) << "the game plays on with its newest values";
  // By now the lock has been held for over a second, and the next EndFrame is expected to leave a
  // notice for the player. TakeNotice hands it over and clears it, so a second call returns empty
  // text.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  s->SetInt("TraderCount_5", 3);
  s->EndFrame();
  const std::string notice = s->TakeNotice();
  EXPECT_NE(notice.find("progress is kept"), std::string::npos) << notice;
  EXPECT_TRUE(s->TakeNotice().empty()) << "told once";

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  // No new write comes before this call, so EndFrame must bring the waiting ones to the file even
  // in a frame that wrote nothing.
  s->EndFrame();
  EXPECT_EQ(s->pendingWrites(), 0u);
  EXPECT_EQ(ReadOnDisk(file, "Coins"), "12");
  EXPECT_EQ(ReadOnDisk(file, "TraderCount_5"), "3");

  // A save locked when the game starts still opens with its progress; its writes wait the same way.
  store.reset();
  // The other connection locks again before the store is opened, so this covers a lock met at
  // start and not only one that appears during play.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto later = OpenSqlite(file);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->GetInt("Coins"), 12);
  later->SetInt("Coins", 13);
  later->EndFrame();
  EXPECT_GT(static_cast<SqliteStore*>(later.get())->pendingWrites(), 0u);
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  later.reset();  // quitting writes what waited
  EXPECT_EQ(ReadOnDisk(file, "Coins"), "13");
}

TEST(Store, DamagedRowsAreReportedAndTheLastGoodSaveTakesTheirPlace) {
  TempFolder dir;
  const std::string file = dir.File("save.db");
  // Two starts are needed. This one saves the value 1, and the next finds a sound file and keeps
  // it as the backup before writing 0, so the file and its backup hold different values.
  OpenSqlite(file)->SetInt("LockState_41001", 1);
  {
    auto s = OpenSqlite(file);  // a sound start keeps it as the backup
    s->SetInt("LockState_41001", 0);
    s->SetInt("TraderCount_41001", 0);
  }
  ASSERT_TRUE(fs::exists(SqliteStore::BackupPath(file)));
  // Damage inside a data page that SQLite's page checks pass: one byte of a key name.
  std::string bytes = ReadBytes(file);
  const std::size_t at = bytes.find("LockState_41001");
  ASSERT_NE(at, std::string::npos);
  // Index 6 is the "a" in State, so the key becomes LockStbte_41001. The length and layout of the
  // row stay the same, which is why SQLite itself has nothing to object to.
  bytes[at + 6] = 'b';
  WriteBytes(file, bytes);
  {
    LogCapture log;
    auto s = OpenSqlite(file);
    const std::string notice = s->TakeNotice();
    EXPECT_NE(notice.find("damaged"), std::string::npos) << notice;
    EXPECT_TRUE(log.Contains("damaged"));
    EXPECT_FALSE(s->HasKey("LockStbte_41001"));
    // The live file last held 0 for this key and the backup holds 1, so reading 1 proves where the
    // value came from.
    EXPECT_EQ(s->GetInt("LockState_41001", -1), 1) << "the backup's value";
    EXPECT_TRUE(fs::exists(SqliteStore::DamagedPath(file)));
  }
  // Without a sound backup the damaged rows read as never saved, and are reported.
  Exec(file, "UPDATE kv SET value = 7 WHERE key = 'LockState_41001'");
  // With the backup removed there is nothing to restore the altered row from. The store must then
  // drop the row rather than return the 7 that plain SQL put there.
  fs::remove(SqliteStore::BackupPath(file));
  LogCapture log;
  auto s = OpenSqlite(file);
  EXPECT_NE(s->TakeNotice().find("damaged"), std::string::npos);
  EXPECT_FALSE(s->HasKey("LockState_41001"));
}

TEST(Store, StartingOverWipesTheSaveAndItsBackupAtOnce) {
  TempFolder dir;
  const std::string file = dir.File("save.db");
  OpenSqlite(file)->SetInt("LockState_41001", 0);
  auto s = OpenSqlite(file);  // a sound start with progress keeps a backup
  ASSERT_TRUE(fs::exists(SqliteStore::BackupPath(file)));
  // This write is still waiting when the wipe comes. It has to be discarded with the rest and must
  // not reach the file afterwards.
  s->SetInt("Coins", 12);
  std::string error;
  EXPECT_TRUE(WipeProgress(*s, error)) << error;
  EXPECT_TRUE(s->All().empty());
  EXPECT_EQ(ReadOnDisk(file, "LockState_41001"), "<absent>") << "wiped on disk before the next frame ends";
  EXPECT_FALSE(fs::exists(SqliteStore::BackupPath(file))) << "the old game could come back from its backup";

  // The same call works on a store with no file behind it, so starting over also works when the
  // game runs on memory.
  MemoryStore memory;
  memory.SetInt("Coins", 3);
  EXPECT_TRUE(WipeProgress(memory, error));
  EXPECT_FALSE(memory.HasKey("Coins"));
}


}  // namespace
}  // namespace cb
