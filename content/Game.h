#pragma once

#include <filesystem>
#include <optional>

namespace content {

struct GameOptions {
  // nullopt: stores in memory only.
  std::optional<std::filesystem::path> dataDir;
  uint64_t seed = 1;
};

// Everything a freshly started process does before its first frame: the stores, the audio
// buses and groups with their stored volumes, the scenes; then the title scene is loaded.
void StartGame(const GameOptions& options);
// Tears the process state down again (tests run many games in one process).
void StopGame();

}  // namespace content
