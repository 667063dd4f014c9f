#include "tools/soak/Soak.h"

#include <chrono>
#include <map>
#include <string>

#include "tools/soak/SoakGame.h"

namespace soak {

int Soak::Run(std::FILE* out, int only) {
  const auto start = std::chrono::steady_clock::now();
  int failures = 0, played = 0;
  long long frames = 0, pops = 0;
  std::map<std::string, int> modes;
  for (int i = only >= 0 ? only : 0; i < (only >= 0 ? only + 1 : _options.games); ++i) {
    SoakGame game(_options, i);
    const SoakGame::Report r = game.Play();
    ++played;
    frames += r.frames;
    pops += r.pops;
    ++modes[r.mode];
    if (_options.verbose) {
      std::fprintf(out, "game %d: %s, seed %llu, %d frames, %d pops, score %d%s\n", i,
                   r.mode.c_str(), static_cast<unsigned long long>(r.seed), r.frames, r.pops,
                   r.score, r.ok ? "" : ", FAILED");
    }
    if (r.ok) continue;
    ++failures;
    std::fprintf(out,
                 "FAIL game %d (%s, driver seed %llu), %s\n"
                 "again: blockpop-soak --seed %llu --chaos %d --game %d\n"
                 "replay: blockpop-driver --seed %llu%s%s <<'EOF'\n%sEOF\n",
                 i, r.mode.c_str(), static_cast<unsigned long long>(r.seed), r.failure.c_str(),
                 static_cast<unsigned long long>(_options.seed), _options.chaos, i,
                 static_cast<unsigned long long>(r.seed),
                 _options.dataDir.empty() ? "" : " --data-dir ", _options.dataDir.c_str(),
                 r.script.c_str());
    std::fflush(out);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string byMode;
  for (const auto& [mode, n] : modes) {
    byMode += (byMode.empty() ? "" : ", ") + mode + " " + std::to_string(n);
  }
  std::fprintf(out,
               "soak: %d games (%s), seed %llu, chaos %d: %lld frames, %lld pops, %d failures, "
               "%.1f s (%.0f frames/s)\n",
               played, byMode.c_str(), static_cast<unsigned long long>(_options.seed),
               _options.chaos, frames, pops, failures, seconds,
               seconds > 0 ? static_cast<double>(frames) / seconds : 0.0);
  return failures;
}

}  // namespace soak
