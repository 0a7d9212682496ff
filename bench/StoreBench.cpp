// What saving costs a frame: the commit of a frame's writes on the save file, and the same frame while
// another program holds the file locked (the writes wait in memory; the frame must not wait).
#include <benchmark/benchmark.h>
#include <sqlite3.h>  // another program taking the file's write lock
#include <stdlib.h>   // mkdtemp

#include <filesystem>
#include <string>

#include "platform/store/SqliteStore.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

struct SaveFolder {
  fs::path path;
  SaveFolder() {
    std::string pattern = (fs::temp_directory_path() / "cellblock-bench-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~SaveFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A draw frame of the exchange: the station's two keys and the carried stack's saved form.
void WriteDrawFrame(Store& s, int i) {
  s.SetInt("LockState_41001", 1);
  s.SetInt("TraderCount_41001", i % 50);
  s.SetString("Inventory_43001", "0_" + std::to_string(i % 30));
  s.EndFrame();
}

void BM_SaveDrawFrame(benchmark::State& state) {
  SaveFolder dir;
  std::string error;
  auto s = SqliteStore::Open((dir.path / "save.db").string(), error);
  int i = 0;
  for (auto _ : state) WriteDrawFrame(*s, ++i);
}
BENCHMARK(BM_SaveDrawFrame);

void BM_SaveDrawFrameWhileAnotherProgramHoldsTheFile(benchmark::State& state) {
  SaveFolder dir;
  const std::string file = (dir.path / "save.db").string();
  std::string error;
  auto s = SqliteStore::Open(file, error);
  sqlite3* other = nullptr;
  sqlite3_open(file.c_str(), &other);
  sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  int i = 0;
  for (auto _ : state) WriteDrawFrame(*s, ++i);
  state.counters["waiting_writes"] = static_cast<double>(static_cast<SqliteStore&>(*s).pendingWrites());
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}
BENCHMARK(BM_SaveDrawFrameWhileAnotherProgramHoldsTheFile);

}  // namespace
}  // namespace cb

BENCHMARK_MAIN();
