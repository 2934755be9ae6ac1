// Preference store costs on a real file: the per-step volume rewrite must stay off the disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

namespace {

// Owns a fresh temporary directory. Each benchmark declares it before its store, so the store is
// destroyed first and the directory removed after it.
class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "haulway-prefs-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real name; on failure
    // path_ stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A store that looks like a played game's: the volume keys among a few dozen others.
std::unique_ptr<engine::PrefStore> PlayedStore(const BenchDir& dir, benchmark::State& state) {
  auto store = engine::PrefStore::Open(dir.Path());
  // This does not return: the store is still filled and handed back, but the caller's timed loop
  // runs no iterations.
  if (!store->IsPersistent()) state.SkipWithError("store is not on disk");
  for (int i = 0; i < 40; ++i) store->SetInt("Truck" + std::to_string(i), 1000 * i);
  store->SetInt("MyMoney", 200);
  store->SetFloat("lastMusicValue", 0.3f);
  return store;
}

void BM_UnchangedSet(benchmark::State& state) {
  BenchDir dir;
  auto store = PlayedStore(dir, state);
  // Read after PlayedStore has filled the store, so set-up writes are not counted.
  int64_t before = store->WriteStatementCount();
  for (auto _ : state) store->SetFloat("lastMusicValue", 0.3f);
  if (store->WriteStatementCount() != before) state.SkipWithError("an unchanged set wrote");
}
BENCHMARK(BM_UnchangedSet);

void BM_ChangedSet(benchmark::State& state) {
  BenchDir dir;
  auto store = PlayedStore(dir, state);
  bool flip = false;
  for (auto _ : state) {
    // PlayedStore leaves 0.3, so the passes write 0.7, 0.3, 0.7 and no set repeats the current
    // value.
    store->SetFloat("lastMusicValue", flip ? 0.3f : 0.7f);
    flip = !flip;
  }
  if (store->PendingWriteCount() != 0) state.SkipWithError("a write failed");
}
BENCHMARK(BM_ChangedSet);

void BM_GetInt(benchmark::State& state) {
  BenchDir dir;
  auto store = PlayedStore(dir, state);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("MyMoney", 200));
}
BENCHMARK(BM_GetInt);

}  // namespace
