#include "engine/prefs/Prefs.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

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

// Makes the folder (owner-only when new) and checks that files can be made in it.
bool Usable(const fs::path& dir) {
  std::error_code ec;
  if (!fs::exists(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) {
      Log::Error("prefs: could not make the data folder " + dir.string() + ": " + ec.message() +
                 "; progress is kept in memory only");
      return false;
    }
    fs::permissions(dir, fs::perms::owner_all, ec);
  }
  if (!fs::is_directory(dir, ec)) {
    Log::Error("prefs: the data folder " + dir.string() +
               " is not a folder; progress is kept in memory only");
    return false;
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    Log::Error("prefs: the data folder " + dir.string() +
               " is not writable; progress is kept in memory only");
    return false;
  }
  return true;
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
  if (dataDir && Usable(*dataDir)) s.dataDir = fs::absolute(*dataDir);
  if (s.dataDir) {
    s.plain.Open(*s.dataDir / "prefs.json");
    s.secure.Open(*s.dataDir / "secure.json", *s.dataDir / "secure.key");
  } else {
    s.plain.Open(std::nullopt);
    s.secure.Open(std::nullopt, std::nullopt);
  }
}

const std::optional<fs::path>& Prefs::dataDir() { return S().dataDir; }
PlainPrefs& Prefs::plain() { return S().plain; }
ProtectedPrefs& Prefs::secure() { return S().secure; }

}  // namespace eng
