#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "play/GameMode.h"

namespace content {

struct GameOptions {
  // nullopt: stores in memory only.
  std::optional<std::filesystem::path> dataDir;
  uint64_t seed = 1;
  // The build index of the scene loaded first: 0 the title scene; the window opens the play
  // scene (1) until the title scene exists, or the showcase. An unknown index loads 0.
  int firstScene = 0;
  // The game mode the play scene starts in.
  GameMode mode = GameMode::Classic;
  // The play scene continues the saved Classic run, as the title scene's prompt asks.
  bool continueRun = false;
  // The platform says the player wants less motion (the browser's prefers-reduced-motion):
  // reduced motion is on unless the player chose otherwise in the settings.
  bool lessMotion = false;
  // The desktop and web builds' game services: a local player, records in the data folder.
  // Off, the process keeps whatever is installed (the driver installs its scripted one).
  bool localGameServices = false;
  // The desktop and web builds' other platform SDKs (ads and consent, review, native
  // dialogs), drawn in the window. Off, the process keeps whatever is installed (the driver
  // installs its scripted ones). `wakeMainLoop` (any thread) wakes a loop waiting for input
  // when they hand it work.
  bool localPlatform = false;
  std::function<void()> wakeMainLoop;
};

// Everything a freshly started process does before its first frame: the stores, the audio
// buses and groups with their stored volumes, the scenes; then the first scene is loaded.
void StartGame(const GameOptions& options);
// Tears the process state down again, engine and game alike (tests run many games in one
// process).
void StopGame();

}  // namespace content
