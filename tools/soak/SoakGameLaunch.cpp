#include "tools/soak/SoakGame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "tools/driver/Driver.h"
#include "tools/soak/StateRead.h"

namespace soak {

using state::Bool;
using state::Int;
using state::PlayOf;
using state::Str;
using state::Total;

namespace {

// Frames an error line stays expected after the platform setting that causes it is undone
// (a request made before may still fail).
constexpr int kPlatformEcho = 900;

// Error lines the platform's failures legitimately cause: a piece of the line, the setting
// (key and value) that causes it, and whether its effect can surface at any later time of
// the launch (an ad loaded under a setting keeps it) or only soon after it was in effect.
struct AllowedError {
  const char* text;
  const char* key;
  const char* value;
  bool lasting;
};
constexpr AllowedError kAllowedErrors[] = {
    {"interstitial ad failed to load an ad", "ads.interstitial", "load_error", false},
    {"Rewarded ad failed to load an ad", "ads.rewarded", "load_error", false},
    {"Interstitial ad failed to open full screen content", "ads.interstitial", "show_error", true},
    {"Rewarded ad failed to open full screen content", "ads.rewarded", "show_error", true},
    {"Consent error 2: ", "consent", "update_error", false},
    {"Consent error 5: ", "consent", "form_error", false},
    {"Plugin instance is null!!", "dialogs", "missing", false},
    // The bridge made without its plug-in stays so for the launch.
    {"the dialog cannot be shown (Plugin instance is null!!)", "dialogs", "missing", true},
};

}  // namespace

std::optional<Json> SoakGame::Send(const std::string& line, bool must) {
  _log.Add(line);
  std::optional<Json> j = _driver->Query(line);
  if (!j) return Json::object();
  const bool ok = j->value("ok", false);
  if (must && !ok) {
    Fail("\"" + line + "\" was refused: " + j->value("error", std::string("?")));
    return std::nullopt;
  }
  if (ok && line == "ad fail") _adFailedAt = _frame;
  if (ok && line.rfind("platform ", 0) == 0) {
    const size_t space = line.find(' ', 9);
    const std::string key = line.substr(9, space - 9);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    Setting& set = _platform[key];
    if (set.value != value) {
      set.before = set.value;
      set.value = value;
      set.changedAt = _frame;
    }
    set.seen.insert(value);
    if (key == "games") {
      _signedIn = value == "signed_in";
      if (!_signedIn && _round) _round->signedOutSeen = true;
    }
  }
  return j;
}

bool SoakGame::ErrorAllowed(const std::string& text) const {
  // Asked for while no interstitial was loaded (a load failed or is under way, the ads
  // never started).
  // Or with one loaded, while the consent does not allow ads: none is shown then.
  if (text == "Interstitial ad is not ready yet.") {
    const auto consent = _platform.find("consent");
    const bool refused = consent != _platform.end() && consent->second.value != "not_required" &&
                         consent->second.value != "required";
    return !_interstitialLoaded || refused;
  }
  // The player made the ad fail.
  if (text.find("ad failed to open full screen content") != std::string::npos && _adFailedAt >= 0 &&
      _frame - _adFailedAt <= kPlatformEcho) {
    return true;
  }
  for (const AllowedError& a : kAllowedErrors) {
    if (text.find(a.text) == std::string::npos) continue;
    const auto it = _platform.find(a.key);
    if (it == _platform.end()) continue;
    const Setting& set = it->second;
    if (set.value == a.value || (a.lasting && set.seen.count(a.value) > 0) ||
        (set.before == a.value && _frame - set.changedAt <= kPlatformEcho)) {
      return true;
    }
  }
  return false;
}

bool SoakGame::Launch() {
  const uint64_t seed =
      _launches == 0 ? _seed : bot::Rng::Derive(_seed, 100 + static_cast<uint64_t>(_launches)) >> 1;
  ++_launches;
  _log.Launch(seed);
  if (_launches == 1) {
    _log.Comment("blockpop-soak game " + std::to_string(_index) + ", chaos " +
                 std::to_string(_options.chaos) + (_dataDir.empty() ? "" : ", on a data folder"));
  } else {
    _log.Comment("launch " + std::to_string(_launches) + ", on the same data folder");
  }
  content::GameOptions gameOptions;
  if (!_dataDir.empty()) gameOptions.dataDir = _dataDir;
  gameOptions.seed = seed;
  _driver = std::make_unique<driver::Driver>(gameOptions);
  _chaos.Relaunched();
  _leavingFor = -1;
  _starting = false;
  _signedIn = true;
  _platform.clear();
  _interstitialLoaded = false;
  _adFailedAt = -1;

  // The keys this driver's platform stand-ins take: its usage line names them.
  std::vector<std::string> keys;
  if (const std::optional<Json> usage = _driver->Query("platform")) {
    const std::string text = usage->value("error", std::string());
    const size_t from = text.find("(keys: ");
    const size_t to = text.rfind(')');
    if (from != std::string::npos && to != std::string::npos && to > from) {
      std::string list = text.substr(from + 7, to - from - 7);
      size_t start = 0;
      while (start <= list.size()) {
        const size_t comma = list.find(", ", start);
        const std::string key = list.substr(start, comma - start);
        if (Chaos::ValuesOf(key)) keys.push_back(key);
        if (comma == std::string::npos) break;
        start = comma + 2;
      }
    }
  }
  _chaos.SetPlatformKeys(keys);

  const std::optional<Json> state = Send("state", true);
  const std::optional<Json> events = Send("events", true);
  if (!state || !events) return false;
  _previous = Json::object();
  _state = (*state)["state"];
  const Json& prefs = _state["prefs"];
  const std::optional<std::string> why =
      _launches == 1 ? _store.Begin(prefs) : _store.AfterRelaunch(prefs);
  if (why) {
    Fail(*why);
    return false;
  }
  // The start-up frame's lines: no game yet, but no error either.
  for (const Json& e : (*events)["events"]) {
    if (Str(e, "t") == "log" && Str(e, "level") == "error" && !ErrorAllowed(Str(e, "text"))) {
      Fail("error log line at launch: " + Str(e, "text"));
      return false;
    }
  }
  // The platform fails from the start now and then.
  if (_options.chaos > 0 && _rng.Below(3) == 0) {
    for (int i = 0, n = 1 + _rng.Below(3); i < n; ++i) {
      const std::string line = _chaos.PlatformLine();
      if (!line.empty() && !Send(line, true)) return false;
    }
  }
  return true;
}

bool SoakGame::Relaunch() {
  // A Classic run in play is what the going-to-background save keeps.
  std::optional<SavedRun> expect;
  bool boardKnown = false;
  const Json* play = PlayOf(_state);
  // A controller that has not started yet (stage 0: the scene was loaded, or a continue was
  // said yes to, just now) has no run of its own: the store keeps what it held, which the
  // relaunch's read-back checks.
  if (_round && _round->mode == "Classic" && play && !_round->checks.leaving() &&
      !Bool(*play, "gameOver") && _relaunchFromPlay && Int(*play, "currentStage") >= 1) {
    SavedRun run;
    run.stage = Int(*play, "currentStage");
    run.score = Total(_state);
    std::string why;
    if (!Bool(*play, "finished")) {
      // A board in play: as it will stand once the pops under way have settled.
      if (auto grid = Invariants::BoardOf(*play, why); grid && _round->checks.settled()) {
        run.board = *grid;
        boardKnown = true;
      }
    } else if (run.stage == _round->checks.stage()) {
      // A board that has ended (its count, its banners, the retry offer): as it ended.
      run.score = static_cast<int>(_round->checks.endedTotal());
      run.board = _round->checks.endedBoard();
      boardKnown = true;
    } else {
      // Between two stages: the next one, its board still to come.
      boardKnown = true;
    }
    expect = run;
  }
  if (_round) _report.pops += _round->checks.pops();
  _round.reset();
  _intent.reset();
  _bot.Forget();
  _driver.reset();
  ++_report.relaunches;
  _chaos.UseReset();
  if (!Launch()) return false;
  _relaunched = true;
  if (expect) {
    const std::optional<SavedRun> run = StoredRun();
    if (!run) {
      Fail("relaunch: the Classic run in play (stage " + std::to_string(expect->stage) + ", " +
           std::to_string(expect->score) + " points) was not saved");
      return false;
    }
    if (run->stage != expect->stage || run->score != expect->score ||
        (boardKnown && run->board != expect->board)) {
      Fail("relaunch: the saved run holds stage " + std::to_string(run->stage) + " with " +
           std::to_string(run->score) + " points" +
           (boardKnown && run->board != expect->board ? " and another board" : "") +
           "; the run in play had stage " + std::to_string(expect->stage) + " with " +
           std::to_string(expect->score));
      return false;
    }
  }
  return true;
}

bool SoakGame::SecondRun() {
  std::error_code ec;
  const std::filesystem::path driver =
      !_options.secondRunDriver.empty()
          ? std::filesystem::path(_options.secondRunDriver)
          : std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "blockpop-driver";
  if (ec || ::access(driver.c_str(), X_OK) != 0) {
    Fail("second run: no blockpop-driver beside the soak (" + driver.string() + ")");
    return false;
  }
  int err[2];
  if (::pipe2(err, O_CLOEXEC) != 0) {
    Fail("second run: no pipe");
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Its commands, were it to run, would play a little and save: nothing at all is what
  // refusing means.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  const std::string dir = _dataDir.string();
  const std::string path = driver.string();
  std::vector<char*> argv{const_cast<char*>(path.c_str()), const_cast<char*>("--data-dir"),
                          const_cast<char*>(dir.c_str()), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; spawned == 0 && (n = ::read(err[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    said.append(buffer, static_cast<size_t>(n));
  }
  ::close(err[0]);
  if (spawned != 0) {
    Fail("second run: could not start " + path + ": " + std::strerror(spawned));
    return false;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ++_report.secondRuns;
  const bool refused = WIFEXITED(status) && WEXITSTATUS(status) == 3 &&
                       said.find("is in use by another run of the game") != std::string::npos &&
                       std::count(said.begin(), said.end(), '\n') == 1;
  if (!refused) {
    Fail("second run: a second driver on the data folder did not refuse (status " +
         std::to_string(status) + ", said \"" + said + "\")");
    return false;
  }
  return true;
}

}  // namespace soak
