// Saving the protected store when the app goes to the background: a phone gives the app
// little time then. Goal: 2 ms or less, the whole pause notification included.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/KeyValueFiles.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/StoreMedium.h"
#include "engine/scene/World.h"
#include "play/Main.h"
#include "play/SavedRun.h"
#include "tools/driver/Driver.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder(const char* name) {
  fs::path dir = fs::temp_directory_path() / name;
  fs::remove_all(dir);
  return dir;
}

// The store alone, holding what a long-played game has: four best scores, the stage reached
// and a saved run with its board. Each save writes one changed value (and syncs the file).
void BM_ProtectedStoreSave(benchmark::State& state) {
  const fs::path dir = Folder("bp-bench-store");
  eng::Prefs::Open(dir);
  eng::ProtectedPrefs& store = eng::Prefs::secure();
  for (const char* k : {"bestScore_classic", "bestScore_timed", "bestScore_moves",
                        "bestScore_1stage", "classic_lastStage", "classic_lastScore"}) {
    store.SetInt(k, 12345);
  }
  SavedRun run;
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) run.board.Set(x, y, static_cast<int8_t>((x * 7 + y) % 5));
  }
  run.targetScore = board::getTargetScore(1);
  for (const auto& [k, v] : run.Encode()) store.SetInt(k, v);
  store.Save();
  int score = 0;
  for (auto _ : state) {
    store.SetInt("ClassicGameData_score", ++score);
    benchmark::DoNotOptimize(store.Save());
  }
  eng::Prefs::Open(std::nullopt);
  fs::remove_all(dir);
}
BENCHMARK(BM_ProtectedStoreSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A storage the page shares with its other tabs (the browser's), as entries in memory.
class SharedEntries : public eng::KeyValueFiles::Storage {
 public:
  bool Available() override { return true; }
  std::optional<std::string> Get(const std::string& key) override {
    const auto it = _entries.find(key);
    if (it == _entries.end()) return std::nullopt;
    return it->second;
  }
  Result Set(const std::string& key, std::string_view value) override {
    _entries[key] = std::string(value);
    return Result::Ok;
  }
  void Remove(const std::string& key) override { _entries.erase(key); }

 private:
  std::map<std::string, std::string> _entries;
};

// The same save where other tabs write too: the entry as it is now is read, the changed
// value merged into it, and the whole written back (the cost the browser's tabs add; the
// desktop's files are one run's alone and are written without reading).
void BM_ProtectedStoreSaveMerged(benchmark::State& state) {
  SharedEntries entries;
  eng::KeyValueFiles files(entries);
  eng::StoreMedium::Install(&files);
  eng::Prefs::Open(fs::path("/blockpop"));
  eng::ProtectedPrefs& store = eng::Prefs::secure();
  for (const char* k : {"bestScore_classic", "bestScore_timed", "bestScore_moves",
                        "bestScore_1stage", "classic_lastStage", "classic_lastScore"}) {
    store.KeepHighest(k);
    store.SetInt(k, 12345);
  }
  SavedRun run;
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) run.board.Set(x, y, static_cast<int8_t>((x * 7 + y) % 5));
  }
  run.targetScore = board::getTargetScore(1);
  for (const auto& [k, v] : run.Encode()) store.SetInt(k, v);
  store.Save();
  int score = 0;
  for (auto _ : state) {
    store.SetInt("ClassicGameData_score", ++score);
    benchmark::DoNotOptimize(store.Save());
  }
  eng::Prefs::Open(std::nullopt);
  eng::StoreMedium::Install(nullptr);
}
BENCHMARK(BM_ProtectedStoreSaveMerged)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The whole notification on a Classic board in play: the run is encoded from the board and
// the store saved, as the game does it.
void BM_GoingToBackground(benchmark::State& state) {
  const fs::path dir = Folder("bp-bench-pause");
  content::GameOptions options;
  options.dataDir = dir;
  auto d = std::make_unique<driver::Driver>(options);
  d->Handle("mode classic");
  d->Handle("load 1");
  d->Handle("seconds 7");
  Main* m = Main::Current();
  if (!m || m->onProcessing()) {
    state.SkipWithError("the board was not laid out");
    return;
  }
  for (auto _ : state) {
    m->flow().SetScore(m->flow().score() + 5);  // a new value each time, so that every save writes
    eng::World::Get().NotifyApplicationPause(true);
    eng::World::Get().NotifyApplicationPause(false);
  }
  if (eng::Prefs::secure().GetInt("ClassicGameData_score") != m->flow().score()) {
    state.SkipWithError("the run was not saved");
  }
  d.reset();
  fs::remove_all(dir);
}
BENCHMARK(BM_GoingToBackground)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
