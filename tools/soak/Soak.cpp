#include "tools/soak/Soak.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "tools/soak/SoakGame.h"

namespace soak {

namespace {

// A new folder under the system's temporary one, or empty when none can be made.
std::filesystem::path TempRoot() {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  std::string pattern = (base / "blockpop-soak-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

int Soak::Run(std::FILE* out, int only) {
  const auto start = std::chrono::steady_clock::now();
  int failures = 0, played = 0, capped = 0;
  long long frames = 0, pops = 0;
  long long restarts = 0, leaves = 0, relaunches = 0, retries = 0;
  int highestStage = 0;
  std::map<std::string, int> modes;
  // Games that can be relaunched keep their stores in files: each game its own folder.
  std::filesystem::path root;
  bool ownRoot = false;
  if (!_options.dataDir.empty()) {
    root = _options.dataDir;
  } else if (_options.chaos > 0) {
    root = TempRoot();
    ownRoot = !root.empty();
  }
  const int shards = _options.shards > 0 ? _options.shards : 1;
  for (int i = only >= 0 ? only : 0; i < (only >= 0 ? only + 1 : _options.games); ++i) {
    if (only < 0 && i % shards != _options.shard) continue;
    SoakGame game(_options, i, root.empty() ? root : root / ("game-" + std::to_string(i)));
    const SoakGame::Report r = game.Play();
    ++played;
    frames += r.frames;
    pops += r.pops;
    restarts += r.restarts;
    leaves += r.leaves;
    relaunches += r.relaunches;
    retries += r.retries;
    capped += r.capped ? 1 : 0;
    highestStage = std::max(highestStage, r.stage);
    ++modes[r.mode];
    if (_options.verbose) {
      std::fprintf(out,
                   "game %d: %s, seed %llu, %d frames, %d pops, score %d%s%s, %d restarts, "
                   "%d leaves, %d relaunches%s\n",
                   i, r.mode.c_str(), static_cast<unsigned long long>(r.seed), r.frames, r.pops,
                   r.score, r.stage > 0 ? (", stage " + std::to_string(r.stage)).c_str() : "",
                   r.capped ? " (the cap)" : "", r.restarts, r.leaves, r.relaunches,
                   r.ok ? "" : ", FAILED");
    }
    if (r.ok) continue;
    ++failures;
    std::fprintf(out,
                 "FAIL game %d (%s, driver seed %llu), %s\n"
                 "again: blockpop-soak --seed %llu --chaos %d --game %d\n"
                 "replay:\n%s",
                 i, r.mode.c_str(), static_cast<unsigned long long>(r.seed), r.failure.c_str(),
                 static_cast<unsigned long long>(_options.seed), _options.chaos, i,
                 r.script.c_str());
    std::fflush(out);
  }
  if (ownRoot) {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string byMode;
  for (const auto& [mode, n] : modes) {
    byMode += (byMode.empty() ? "" : ", ") + mode + " " + std::to_string(n);
  }
  std::fprintf(out,
               "soak: %d games (%s), seed %llu, chaos %d%s: %lld frames, %lld pops, %lld restarts, "
               "%lld leaves, %lld relaunches, %lld retries, highest stage %d (%d at the cap), "
               "%d failures, %.1f s (%.0f frames/s)\n",
               played, byMode.c_str(), static_cast<unsigned long long>(_options.seed),
               _options.chaos,
               shards > 1 ? (", shard " + std::to_string(_options.shard) + "/" +
                             std::to_string(shards))
                                .c_str()
                          : "",
               frames, pops, restarts, leaves, relaunches, retries, highestStage, capped, failures,
               seconds, seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
  return failures;
}

}  // namespace soak
