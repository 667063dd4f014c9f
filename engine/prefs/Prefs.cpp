#include "engine/prefs/Prefs.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/prefs/StoreMedium.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

struct State {
  std::optional<fs::path> dataDir;
  PlainPrefs plain;
  ProtectedPrefs secure;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

std::optional<fs::path> Prefs::DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && *xdg == '/') return fs::path(xdg) / "blockpop";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return fs::path(home) / ".local" / "share" / "blockpop";
  return std::nullopt;
}

void Prefs::Open(std::optional<fs::path> dataDir) {
  State& s = S();
  s.dataDir.reset();
  if (dataDir && dataDir->empty()) dataDir.reset();
  if (dataDir) {
    std::string error;
    switch (StoreMedium::Get().OpenFolder(*dataDir, &error)) {
      case StoreMedium::Access::None:
        Log::Error("prefs: " + error + "; progress is kept in memory only");
        break;
      case StoreMedium::Access::ReadOnly:
        Log::Error("prefs: the data folder " + dataDir->string() +
                   " is read-only; stored progress is read from it, changes are kept in memory "
                   "only");
        s.dataDir = fs::absolute(*dataDir);
        break;
      case StoreMedium::Access::ReadWrite:
        s.dataDir = fs::absolute(*dataDir);
        break;
    }
  }
  if (s.dataDir) {
    s.plain.Open(*s.dataDir / "prefs.json");
    s.secure.Open(*s.dataDir / "secure.json", *s.dataDir / "secure.key");
  } else {
    s.plain.Open(std::nullopt);
    s.secure.Open(std::nullopt, std::nullopt);
  }
}

bool Prefs::LockDataFolder(const fs::path& dataDir, std::string* error) {
  StoreMedium& medium = StoreMedium::Get();
  std::error_code ec;
  // The lock file lives in the folder, which a first launch has yet to make.
  if (!fs::exists(dataDir, ec)) {
    std::string ignored;
    if (medium.OpenFolder(dataDir, &ignored) == StoreMedium::Access::None) return true;
  }
  std::string why;
  return medium.LockFolder(dataDir, error != nullptr ? error : &why) != StoreMedium::Lock::Busy;
}

void Prefs::UnlockDataFolder() { StoreMedium::Get().UnlockFolder(); }

const std::optional<fs::path>& Prefs::dataDir() { return S().dataDir; }
PlainPrefs& Prefs::plain() { return S().plain; }
ProtectedPrefs& Prefs::secure() { return S().secure; }

}  // namespace eng
