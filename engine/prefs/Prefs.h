#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/prefs/PlainPrefs.h"
#include "engine/prefs/ProtectedPrefs.h"

namespace eng {

// The player's folders, each of them "blockpop" in its XDG base directory: data (scores, the
// saved run, game records), config (settings: prefs.json, audio.json, consent.txt) and cache
// (what can be made again: the GL program). nullopt: no such place (no HOME).
struct PlayerFolders {
  std::optional<std::filesystem::path> data, config, cache;

  // $XDG_DATA_HOME, $XDG_CONFIG_HOME, $XDG_CACHE_HOME (absolute paths only, as the base
  // directories say), else ~/.local/share, ~/.config, ~/.cache.
  static PlayerFolders FromEnvironment();
  // All three in one folder (--data-dir).
  static PlayerFolders OneFolder(const std::filesystem::path& dir) { return {dir, dir, dir}; }
};

// The process's two stores and the player's folders.
class Prefs {
 public:
  // `dataDir` given: that folder (made when missing); nullopt: memory only. A folder that
  // cannot be made or read gives one error line and memory-only stores; a read-only one gives
  // one error line, and the stores read what is there and keep changes in memory. The plain
  // store (settings) lives in `configDir`, opened the same way; nullopt: in `dataDir`.
  static void Open(std::optional<std::filesystem::path> dataDir,
                   std::optional<std::filesystem::path> configDir = std::nullopt);
  // Where the MAC answers later (the browser): starts the checks of the protected values kept
  // in `dataDir`; Open them once KeyedMac::WhenReady says so.
  static void PrepareChecks(const std::filesystem::path& dataDir);
  // One run at a time per data folder: false when another process holds `dataDir` (`error`
  // says so; nothing of this run may then open its stores there). The lock lasts until
  // UnlockDataFolder or the end of the process; locking the folder already held is a no-op.
  // A folder where no lock can be made (read-only, not there yet and not makeable) is
  // reported as free: Open says what is wrong with it.
  static bool LockDataFolder(const std::filesystem::path& dataDir, std::string* error);
  static void UnlockDataFolder();
  // The data folder in use, if any.
  static const std::optional<std::filesystem::path>& dataDir();
  // The settings folder in use, if any (the audio settings file lives there too).
  static const std::optional<std::filesystem::path>& configDir();

  static PlainPrefs& plain();
  static ProtectedPrefs& secure();
};

}  // namespace eng
