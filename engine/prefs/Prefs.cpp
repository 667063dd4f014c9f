/*
 * Finds the player's folders, opens them through StoreMedium and points the process's two stores
 * at their files inside. One State object behind the static methods holds the folders and stores.
 * Before Open both folders are nullopt and the stores are empty. LockDataFolder comes before Open,
 * since a data folder held by another process must not be opened here.
 */
#include "engine/prefs/Prefs.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/prefs/StoreMedium.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

struct State {
  std::optional<fs::path> dataDir, configDir;
  PlainPrefs plain;
  ProtectedPrefs secure;
};

State& S() {
  // Built at the first call, so it does not depend on the order in which globals are initialised.
  static State s;
  return s;
}

std::optional<fs::path> BaseDir(const char* variable, const char* underHome) {
  const char* xdg = std::getenv(variable);
  // An empty or relative value is passed over for HOME. XDG_DATA_HOME=/d gives /d/blockpop;
  // without it, HOME=/h gives /h/.local/share/blockpop.
  if (xdg != nullptr && *xdg == '/') return fs::path(xdg) / "blockpop";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return fs::path(home) / underHome / "blockpop";
  return std::nullopt;
}

// The folder to use for `dir`: itself (made when missing), or nullopt with one error line.
std::optional<fs::path> OpenOne(std::optional<fs::path> dir, const char* what) {
  if (!dir || dir->empty()) return std::nullopt;
  std::string error;
  switch (StoreMedium::Get().OpenFolder(*dir, &error)) {
    case StoreMedium::Access::None:
      Log::Error("prefs: " + error + "; progress is kept in memory only");
      return std::nullopt;
    case StoreMedium::Access::ReadOnly:
      Log::Error(std::string("prefs: the ") + what + " folder " + dir->string() +
                 " is read-only; stored progress is read from it, changes are kept in memory "
                 "only");
      // Made absolute so that a later change of the working directory does not move the stores.
      return fs::absolute(*dir);
    case StoreMedium::Access::ReadWrite:
      return fs::absolute(*dir);
  }
  return std::nullopt;
}

}  // namespace

PlayerFolders PlayerFolders::FromEnvironment() {
  return {BaseDir("XDG_DATA_HOME", ".local/share"), BaseDir("XDG_CONFIG_HOME", ".config"),
          BaseDir("XDG_CACHE_HOME", ".cache")};
}

void Prefs::Open(std::optional<fs::path> dataDir, std::optional<fs::path> configDir) {
  State& s = S();
  // An empty path means the same as none given.
  if (dataDir && dataDir->empty()) dataDir.reset();
  if (configDir && configDir->empty()) configDir.reset();
  s.dataDir = OpenOne(dataDir, "data");
  // The same folder given twice is opened once, so a problem with it is logged once. The paths are
  // compared as given, before OpenOne makes them absolute.
  s.configDir = !configDir || (dataDir && *configDir == *dataDir) ? s.dataDir
                                                                  : OpenOne(configDir, "settings");
  if (s.configDir) {
    s.plain.Open(*s.configDir / "prefs.json");
  } else {
    s.plain.Open(std::nullopt);
  }
  if (s.dataDir) {
    s.secure.Open(*s.dataDir / "secure.json", *s.dataDir / "secure.key");
  } else {
    s.secure.Open(std::nullopt, std::nullopt);
  }
}

void Prefs::PrepareChecks(const fs::path& dataDir) {
  // These names must match the ones Open passes to the protected store, or the checks would be
  // prepared for other files.
  ProtectedPrefs::PrepareChecks(dataDir / "secure.json", dataDir / "secure.key");
}

bool Prefs::LockDataFolder(const fs::path& dataDir, std::string* error) {
  StoreMedium& medium = StoreMedium::Get();
  std::error_code ec;
  // The lock file lives in the folder, which a first launch has yet to make.
  if (!fs::exists(dataDir, ec)) {
    // The reason is dropped here because Open meets the same folder again and logs it.
    std::string ignored;
    if (medium.OpenFolder(dataDir, &ignored) == StoreMedium::Access::None) return true;
  }
  std::string why;
  // Only Busy counts as taken; a folder in which no lock can be made is reported as free.
  return medium.LockFolder(dataDir, error != nullptr ? error : &why) != StoreMedium::Lock::Busy;
}

void Prefs::UnlockDataFolder() { StoreMedium::Get().UnlockFolder(); }

const std::optional<fs::path>& Prefs::dataDir() { return S().dataDir; }
const std::optional<fs::path>& Prefs::configDir() { return S().configDir; }
PlainPrefs& Prefs::plain() { return S().plain; }
ProtectedPrefs& Prefs::secure() { return S().secure; }

}  // namespace eng
