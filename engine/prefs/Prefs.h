#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/prefs/PlainPrefs.h"
#include "engine/prefs/ProtectedPrefs.h"

namespace eng {

// The process's two stores and the player's data folder.
class Prefs {
 public:
  // `dataDir` given: that folder (made when missing); nullopt: memory only. A folder that
  // cannot be made or read gives one error line and memory-only stores; a read-only one gives
  // one error line, and the stores read what is there and keep changes in memory.
  static void Open(std::optional<std::filesystem::path> dataDir);
  // One run at a time per data folder: false when another process holds `dataDir` (`error`
  // says so; nothing of this run may then open its stores there). The lock lasts until
  // UnlockDataFolder or the end of the process; locking the folder already held is a no-op.
  // A folder where no lock can be made (read-only, not there yet and not makeable) is
  // reported as free: Open says what is wrong with it.
  static bool LockDataFolder(const std::filesystem::path& dataDir, std::string* error);
  static void UnlockDataFolder();
  // The player's folder: $XDG_DATA_HOME/blockpop, else ~/.local/share/blockpop.
  static std::optional<std::filesystem::path> DefaultDataDir();
  // The folder in use, if any (the audio settings file lives there too).
  static const std::optional<std::filesystem::path>& dataDir();

  static PlainPrefs& plain();
  static ProtectedPrefs& secure();
};

}  // namespace eng
