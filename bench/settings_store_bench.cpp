// The settings store's two hot paths: an integer read (from memory) and an
// integer write (through to the file before it returns).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/storage/settings_store.h"
#include "tests/support/temp_folder.h"

namespace {

// A store with the keys a full game leaves behind, in a fresh temp folder.
class BenchStore {
 public:
  BenchStore() {
    store_ = engine::SettingsStore::open(dir_, nullptr);
    for (const char* key : {"firsttime", "avatar", "TotalCash", "sound", "MyControl", "Music"}) store_->set_int(key, 1);
    for (int i = 0; i < 10; ++i) store_->set_int("level" + std::to_string(i), 1);
    for (int i = 0; i < 6; ++i) store_->set_int("Vehicle" + std::to_string(i), 1);
    store_->set_string("playername", "Player");
  }
  engine::SettingsStore& store() { return *store_; }

 private:
  testing_support::TempFolder dir_{"bench"};
  std::unique_ptr<engine::SettingsStore> store_;
};

void BM_SettingsGetInt(benchmark::State& state) {
  BenchStore bench;
  for (auto _ : state) benchmark::DoNotOptimize(bench.store().get_int("TotalCash"));
}
BENCHMARK(BM_SettingsGetInt);

void BM_SettingsGetIntAbsent(benchmark::State& state) {
  BenchStore bench;
  for (auto _ : state) benchmark::DoNotOptimize(bench.store().get_int("level42"));
}
BENCHMARK(BM_SettingsGetIntAbsent);

void BM_SettingsSetIntWriteThrough(benchmark::State& state) {
  BenchStore bench;
  std::int32_t value = 0;
  for (auto _ : state) bench.store().set_int("TotalCash", ++value);
}
BENCHMARK(BM_SettingsSetIntWriteThrough);

}  // namespace
