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
  // Where the MAC answers later (the browser): starts the checks of the protected values kept
  // in `dataDir`; Open them once KeyedMac::WhenReady says so.
  static void PrepareChecks(const std::filesystem::path& dataDir);
  // The player's folder: $XDG_DATA_HOME/blockpop, else ~/.local/share/blockpop.
  static std::optional<std::filesystem::path> DefaultDataDir();
  // The folder in use, if any (the audio settings file lives there too).
  static const std::optional<std::filesystem::path>& dataDir();

  static PlainPrefs& plain();
  static ProtectedPrefs& secure();
};

}  // namespace eng
