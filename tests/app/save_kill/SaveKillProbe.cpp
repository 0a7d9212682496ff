// The game's central exchange played on a save file, for the kill test: `play SAVE` pays both stations
// at about real speed (so a kill lands mid-exchange), `check SAVE` checks the file as a killed game left
// it: SQLite's integrity check, then every bar accounted for (carried + paid = collected) and no
// station that could never be finished. `check` prints "finished" once both stations are paid.
#include <sqlite3.h>  // integrity_check on the file as the kill left it

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/store/SqliteStore.h"
#include "stations/ExchangeFixture.h"

namespace {

int Play(const std::string& file) {
  std::string error;
  std::unique_ptr<cb::Store> store = cb::SqliteStore::Open(file, error);
  if (!store) {
    std::fprintf(stderr, "save_kill_probe: %s\n", error.c_str());
    return 3;
  }
  cb::test::ExchangeWorld w(std::move(store));
  w.EnterZones();
  for (int frame = 0; frame < 60 * 10; ++frame) {
    w.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (w.AllOpen()) break;
  }
  return 0;
}

int Check(const std::string& file) {
  // A kill in the first moments can land before the game has created its save: nothing was collected
  // or paid yet, so there is nothing to lose.
  if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
    std::fclose(f);
  } else {
    std::printf("ok: no save yet\n");
    return 0;
  }
  sqlite3* db = nullptr;
  std::string integrity = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      integrity = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  if (integrity != "ok") {
    std::printf("integrity_check: %s\n", integrity.c_str());
    return 1;
  }
  std::string error;
  std::unique_ptr<cb::Store> store = cb::SqliteStore::Open(file, error);
  if (!store) {
    std::printf("%s\n", error.c_str());
    return 1;
  }
  const std::string fault = cb::test::ExchangeWorld::CheckSaved(*store);
  if (!fault.empty()) {
    std::printf("%s\n", fault.c_str());
    return 1;
  }
  const int paid = cb::test::ExchangeWorld::SavedPaid(*store);
  std::printf("ok: carried %d, paid %d%s\n", cb::test::ExchangeWorld::SavedCarried(*store), paid,
              paid == 8 + 14 ? ", finished" : "");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "play") == 0) return Play(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "check") == 0) return Check(argv[2]);
  std::fprintf(stderr, "usage: save_kill_probe play|check SAVE\n");
  return 2;
}
