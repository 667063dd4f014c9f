#include "tools/soak/SoakGame.h"

#include <algorithm>
#include <climits>
#include <system_error>

#include "BuildConfig.h"
#include "board/search/GroupList.h"
#include "tools/driver/Driver.h"
#include "tools/soak/BlockScan.h"

namespace soak {

namespace {

// Once a game has shown its game-over popup with every point landed, this many frames let
// the chaos try the popup and anything late arrive.
constexpr int kTailFrames = 180;
// From GotoMainMenu to the title scene: 0.5 s, then the fade.
constexpr int kLeaveFrames = 300;
// Frames an error line stays expected after the platform setting that causes it is undone
// (a request made before may still fail).
constexpr int kPlatformEcho = 900;

bool Bool(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_boolean() && it->get<bool>();
}

int Int(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_number_integer() ? it->get<int>() : 0;
}

std::string Str(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const Json* PlayOf(const Json& state) {
  const auto it = state.find("play");
  return it != state.end() && it->is_object() ? &*it : nullptr;
}

int Total(const Json& state) {
  const Json* play = PlayOf(state);
  return play ? Int(*play, "score") + Int(*play, "increaseScore") + Int(*play, "pointsInFlight")
              : 0;
}

const char* LeaderboardOf(const std::string& mode) {
  if (mode == "Classic") return BP_LEADERBOARD_CLASSIC_ID;
  if (mode == "Timed") return BP_LEADERBOARD_TIMED_ID;
  if (mode == "Move") return BP_LEADERBOARD_MOVES_ID;
  if (mode == "OneStage") return BP_LEADERBOARD_1STAGE_ID;
  return "";
}

bool KnownAchievement(const std::string& id) {
  for (const char* known :
       {BP_ACHIEVEMENT_MEGASHOT_ID, BP_ACHIEVEMENT_SEMIPRO_ID, BP_ACHIEVEMENT_PRO_ID,
        BP_ACHIEVEMENT_MASTER_ID, BP_ACHIEVEMENT_CLEANUP_ID}) {
    if (id == known) return true;
  }
  return false;
}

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

std::string BoardText(const board::Grid& grid) {
  std::string s = grid.ToString();
  for (char& c : s) {
    if (c == '\n') c = '/';
  }
  if (!s.empty()) s.pop_back();
  return s;
}

}  // namespace

const char* const SoakGame::kModes[4] = {"classic", "timed", "move", "onestage"};
const char* const SoakGame::kModeNames[4] = {"Classic", "Timed", "Move", "OneStage"};

SoakGame::SoakGame(const SoakOptions& options, int index, std::filesystem::path dataDir)
    : _options(options),
      _index(index),
      // The driver takes seeds up to 2^63 - 1.
      _seed(bot::Rng::Derive(options.seed, static_cast<uint64_t>(index)) >> 1),
      _dataDir(std::move(dataDir)),
      _rng(bot::Rng::Derive(_seed, 1)),
      _bot([&] {
        bot::BotOptions b = options.bot;
        b.seed = bot::Rng::Derive(_seed, 2);
        return b;
      }()),
      _chaos(options.chaos, bot::Rng::Derive(_seed, 3)) {
  // A few restarts, leaves and relaunches a game; a relaunch needs a data folder.
  _chaos.SetResets(options.chaos > 0 ? 1 + options.chaos : 0);
  _chaos.SetRelaunch(!_dataDir.empty());
}

SoakGame::~SoakGame() = default;

void SoakGame::Fail(const std::string& why) {
  if (!_report.ok) return;
  _report.ok = false;
  _report.failure = "frame " + std::to_string(_frame) + ": " + why;
}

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
  if (text == "Interstitial ad is not ready yet.") return !_interstitialLoaded;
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

void SoakGame::Remember(const Json& state) {
  const Json* play = PlayOf(state);
  if (!play) return;
  _report.score = Int(*play, "score");
  if (Str(state, "gameMode") == "Classic" && Int(*play, "currentStage") > _report.stage) {
    _report.stage = Int(*play, "currentStage");
  }
  const auto rows = play->find("board");
  if (rows == play->end() || !rows->is_array()) return;
  _report.board.clear();
  for (const Json& row : *rows) {
    if (!row.is_string()) continue;
    if (!_report.board.empty()) _report.board += '/';
    _report.board += row.get<std::string>();
  }
}

StoreModel::Game SoakGame::GameView(const Json& state) const {
  StoreModel::Game g;
  const Json* play = PlayOf(state);
  if (!play) return g;
  g.mode = Str(state, "gameMode");
  g.stage = Int(*play, "currentStage");
  g.score = Int(*play, "score");
  g.total = Total(state);
  g.previousTotal = PlayOf(_previous) ? Total(_previous) : g.total;
  g.stageStartScore = Int(*play, "stageStartScore");
  if (_round && _round->checks.finished())
    g.endedTotal = static_cast<int>(_round->checks.endedTotal());
  return g;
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
  if (_round && _round->mode == "Classic" && play && !_round->checks.leaving() &&
      !Bool(*play, "gameOver") && _relaunchFromPlay) {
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

std::optional<SavedRun> SoakGame::StoredRun() const {
  const Json& stored = _store.last();
  if (!stored.contains(SavedRun::kMarkerKey)) return std::nullopt;
  std::string error;
  return SavedRun::Decode(
      [&stored](std::string_view key) -> std::optional<int32_t> {
        const auto it = stored.find(std::string(key));
        if (it == stored.end() || !it->is_number_integer()) return std::nullopt;
        return it->get<int32_t>();
      },
      &error);
}

void SoakGame::TitleAct(const Json& state, std::vector<std::string>& lines) {
  const auto title = state.find("title");
  if (title == state.end() || !title->is_object() || Bool(*title, "leaving")) return;
  if (_wait > 0) {
    --_wait;
    return;
  }
  // The settings popup lies over everything: closed first.
  const auto settings = state.find("settings");
  if (settings != state.end() && settings->is_object()) {
    lines.emplace_back("press OnCloseButton");
    _wait = _rng.Below(20);
    return;
  }
  const auto popup = state.find("popup");
  const std::string current =
      popup != state.end() && popup->is_object() ? Str(*popup, "current") : std::string();
  if (current == "continuePop") {
    // After a relaunch the player mostly goes on with the run.
    if (_rng.Unit() < (_relaunched ? 0.85 : 0.5)) {
      _continuing = StoredRun();
      lines.emplace_back("press OnYesOfContinueStage");
    } else {
      lines.emplace_back("press OnNoOfContinueStage");
    }
    _wait = 10 + _rng.Below(30);
    return;
  }
  if (!current.empty()) {
    // The quit prompt is cancelled, the more-games popup closed.
    lines.emplace_back(current == "gameQuitPop" ? "press OnQuitCancelButton"
                                                : "press OnHiddenButton");
    _wait = _rng.Below(30);
    return;
  }
  if (_comeBackIn < 0) _comeBackIn = 1 + _rng.Below(40);
  if (--_comeBackIn > 0) return;
  // A mode, then Play; after a relaunch mostly the mode played before.
  if (!_relaunched || _rng.Below(4) == 0) _lastMode = _rng.Below(4);
  lines.push_back("press OnModeButtonClicked " + std::to_string(_lastMode));
  lines.emplace_back("press OnPlayButton");
  _continuing.reset();
  _comeBackIn = -1;
  _wait = 20 + _rng.Below(40);
}

void SoakGame::BeginRound(const std::string& mode, int baseScore, bool continued) {
  if (_round) _report.pops += _round->checks.pops();
  // The strong player makes every Classic target; beyond some stage it plays at random, so
  // that runs end (now and then it plays on to the stage cap).
  const int pick = _rng.Below(40);
  const int weakAfter = pick == 0 ? INT_MAX : pick < 6 ? 4 + _rng.Below(8) : 1 + _rng.Below(3);
  _round.emplace(Round{Invariants(mode, baseScore, continued), mode, weakAfter});
  _round->signedOutSeen = !_signedIn;
  _report.mode = mode;
  _intent.reset();
  _bot.Forget();
  _boardFrames = 0;
  _comeBackIn = -1;
}

bool SoakGame::Events(const Json& state, const Json& events) {
  if (!events.is_array()) {
    Fail("events: not a list");
    return false;
  }
  const std::string mode = Str(state, "gameMode");
  Json rest = Json::array();  // the current game's share
  const auto handOver = [&]() -> bool {
    if (_round) {
      if (auto why = _round->checks.Hear(rest)) {
        Fail(*why);
        return false;
      }
    }
    rest = Json::array();
    return true;
  };
  for (const Json& e : events) {
    const std::string t = Str(e, "t");
    if (t == "log") {
      const std::string text = Str(e, "text");
      // What the ad service holds, as its lines tell, in their order.
      if (text == "Loading the interstitial ad." || text == "Showing interstitial ad." ||
          text.rfind("interstitial ad failed to load", 0) == 0) {
        _interstitialLoaded = false;
      } else if (text.rfind("Interstitial ad loaded with response", 0) == 0) {
        _interstitialLoaded = true;
      }
      // Error lines the platform's failures explain are expected; the rest break the game.
      if (Str(e, "level") == "error" && ErrorAllowed(text)) continue;
      if (text == "Restart game" && _round && !_round->checks.leaving()) {
        if (!handOver()) return false;
        // A game cut short counts for the best score with every point it had earned.
        _recorded.emplace(_round->mode, Total(_previous));
        ++_report.restarts;
        _chaos.UseReset();
        // A restart on the game-over popup: that game has ended, and so does this soak game.
        if (_round->checks.over()) _ended = true;
        BeginRound(mode, 0);
        continue;
      }
      if (text == "GotoMainMenu" && _round && !_round->checks.leaving()) {
        _recorded.emplace(_round->mode, Total(_previous));
        ++_report.leaves;
        _chaos.UseReset();
        _leavingFor = 0;
        if (_round->checks.over()) _ended = true;
      } else if (text.rfind("RestartCurrentStage:", 0) == 0 && _round) {
        if (!handOver()) return false;
        const Json* before = PlayOf(_previous);
        ++_report.retries;
        BeginRound("Classic", before ? Int(*before, "stageStartScore") : 0);
        continue;
      } else if (text.rfind("continuing the Classic run at stage ", 0) == 0) {
        if (!_continuing) {
          Fail("a run was continued that the store did not hold");
          return false;
        }
        if (!handOver()) return false;
        BeginRound("Classic", _continuing->score, true);
        _checkRestore = true;
        continue;
      }
    } else if (t == "scene") {
      const int index = Int(e, "index");
      if (!handOver()) return false;
      if (index == 1) {
        BeginRound(mode, 0);
        // Loaded at the end of this frame: the controller starts in the next.
        _starting = true;
      } else {
        if (_round && !_round->checks.leaving()) {
          Fail("the title scene came while a game was in play");
          return false;
        }
        if (_round) _report.pops += _round->checks.pops();
        _round.reset();
        _leavingFor = -1;
      }
      continue;
    } else if (t == "leaderboard") {
      const Json* play = PlayOf(state);
      const std::string id = Str(e, "id");
      const long long score = e.value("score", -1LL);
      std::string why;
      if (!_round || !play) {
        why = "a leaderboard report with no game in play";
      } else if (id != LeaderboardOf(_round->mode)) {
        why = "the " + _round->mode + " game reported to leaderboard \"" + id + "\"";
      } else if (!Bool(*play, "gameOver") || score != Int(*play, "score")) {
        why = "leaderboard report of " + std::to_string(score) + " while the game " +
              (Bool(*play, "gameOver") ? "ended with " + std::to_string(Int(*play, "score"))
                                       : std::string("is not over"));
      } else if (++_round->leaderboards > 1) {
        why = "the game's score was reported twice";
      }
      if (!why.empty()) {
        Fail(why);
        return false;
      }
    } else if (t == "quit") {
      // The player quit from the title: the process ends, and the player launches it again.
      _quit = true;
    } else if (t == "achievement") {
      if (!KnownAchievement(Str(e, "id")) || e.value("progress", 0.0) != 100.0) {
        Fail("achievement report " + e.dump());
        return false;
      }
    }
    rest.push_back(e);
  }

  const Json* play = PlayOf(state);
  const StoreModel::Game game = GameView(state);
  if (auto why = _store.AfterFrame(state["prefs"], events, play && _round ? &game : nullptr)) {
    Fail(*why);
    return false;
  }
  if (_recorded) {
    if (_store.Best(_recorded->first) < _recorded->second) {
      Fail("the " + _recorded->first + " game cut short with " + std::to_string(_recorded->second) +
           " points left the best score at " + std::to_string(_store.Best(_recorded->first)));
      return false;
    }
    _recorded.reset();
  }
  if (_round && _starting) {
    _starting = false;
    if (auto why = _round->checks.Hear(rest)) {
      Fail(*why);
      return false;
    }
  } else if (_round) {
    // The scene's blocks are held to the grid only once the game is at rest: while a pop or
    // a lay-out runs the scan is not taken, and reads as blocks on their way.
    BlockScan scan;
    scan.anyMoving = true;
    if (!play || (Bool(*play, "userInputEnabled") && !Bool(*play, "onProcessing") &&
                  Int(*play, "popsInFlight") == 0)) {
      scan = BlockScan::Take();
    }
    if (auto why = _round->checks.AfterFrame(state, rest, scan)) {
      Fail(*why);
      return false;
    }
  } else if (!rest.empty()) {
    // Between games only error lines matter.
    Invariants idle("");
    if (auto why = idle.Hear(rest)) {
      Fail(*why);
      return false;
    }
  }
  if (_checkRestore && play) {
    _checkRestore = false;
    const SavedRun& run = *_continuing;
    std::string why;
    const std::optional<board::Grid> grid = Invariants::BoardOf(*play, why);
    if (Int(*play, "currentStage") != run.stage || Int(*play, "targetScore") != run.targetScore ||
        Int(*play, "score") != run.score || Int(*play, "stageStartScore") != run.stageStartScore ||
        Bool(*play, "stageCleared") != run.stageCleared ||
        (board::CountBlocks(run.board) > 0 && (!grid || *grid != run.board))) {
      Fail("the continued run is not the saved one (stage " + std::to_string(run.stage) + ", " +
           std::to_string(run.score) + " points, board " + BoardText(run.board) + ")");
      return false;
    }
    _continuing.reset();
  }
  return true;
}

bool SoakGame::Frame() {
  if (!Send("frames 1", true)) return false;
  ++_frame;
  const std::optional<Json> state = Send("state", true);
  const std::optional<Json> events = Send("events", true);
  if (!state || !events) return false;
  _previous = std::move(_state);
  _state = (*state)["state"];
  Remember(_state);
  if (!Events(_state, (*events)["events"])) return false;

  const Json* play = PlayOf(_state);
  if (_leavingFor >= 0 && ++_leavingFor > kLeaveFrames) {
    Fail("the player left the game, and the title scene has not come after " +
         std::to_string(kLeaveFrames) + " frames");
    return false;
  }
  if (!_round || !play) return true;
  Round& round = *_round;
  if (round.mode == "Classic" && Int(*play, "currentStage") > _options.stageCap) {
    _report.capped = true;
    _ended = true;
    return false;
  }
  if (round.checks.leaving()) return true;
  if (Bool(*play, "finished")) {
    _boardFrames = 0;
  } else if (!_chaos.away() && ++_boardFrames > _options.frameCap) {
    Fail("dead end: the board has not ended within " + std::to_string(_options.frameCap) +
         " playable frames");
    return false;
  }
  if (!round.checks.over()) {
    round.tail = 0;
    return true;
  }
  if (++round.tail == 1) {
    // The closing steps: the final score is what the game earned, the best score holds it,
    // the run is no longer saved.
    if (auto why = round.checks.AtEnd(_state)) {
      Fail(*why);
      return false;
    }
    const int final = Int(*play, "score");
    _report.finalScore = final;
    if (_store.Best(round.mode) < final) {
      Fail("the game ended with " + std::to_string(final) + " points; the best " + round.mode +
           " score stored is " + std::to_string(_store.Best(round.mode)));
      return false;
    }
    if (round.mode == "Classic" && _store.HasSavedRun()) {
      Fail("the Classic run has ended, but the store still holds it for a continue");
      return false;
    }
    if (!round.signedOutSeen && round.leaderboards != 1) {
      Fail("the game ended signed in, and its score was reported " +
           std::to_string(round.leaderboards) + " times");
      return false;
    }
  }
  if (round.tail < kTailFrames) return true;
  _ended = true;
  return false;
}

std::optional<board::Cell> SoakGame::WeakMove(const board::Grid& grid) {
  // One of the smallest groups: few points and many blocks left, so the margin the strong
  // player built up soon runs out.
  bot::GroupList groups;
  if (groups.Collect(grid) == 0) return std::nullopt;
  int smallest = board::kCellCount;
  for (const bot::GroupInfo& g : groups) smallest = std::min(smallest, g.size);
  std::vector<board::Cell> cells;
  for (const bot::GroupInfo& g : groups) {
    if (g.size == smallest) cells.push_back(g.cell);
  }
  return cells[static_cast<size_t>(_rng.Below(static_cast<int>(cells.size())))];
}

void SoakGame::PlayerAct(const Json& state, std::vector<std::string>& lines) {
  if (state.value("scene", -1) == 0) {
    TitleAct(state, lines);
    return;
  }
  const Json* playIt = PlayOf(state);
  if (!playIt) return;
  const Json& play = *playIt;
  if (_wait > 0) {
    --_wait;
    return;
  }
  // A native dialog (the retry offer, its confirmation) or a full-screen ad: answered after
  // a moment, now and then left alone for a long while.
  const auto dialog = state.find("dialog");
  const auto ad = state.find("ad");
  const bool adShowing = ad != state.end() && ad->is_object() && ad->contains("showing") &&
                         (*ad)["showing"].is_string();
  if ((dialog != state.end() && dialog->is_object()) || adShowing) {
    if (!_considering) {
      _considering = true;
      _wait = _rng.Below(10) == 0 ? 300 + _rng.Below(600) : 10 + _rng.Below(120);
      return;
    }
    _considering = false;
    const double r = _rng.Unit();
    if (dialog != state.end() && dialog->is_object()) {
      lines.emplace_back(r < 0.6 ? "dialog positive" : "dialog negative");
    } else if ((*ad)["showing"] == "rewarded") {
      lines.emplace_back(r < 0.7 ? "ad reward" : r < 0.9 ? "ad close" : "ad fail");
    } else {
      lines.emplace_back(r < 0.85 ? "ad close" : "ad fail");
    }
    _wait = _rng.Below(20);
    return;
  }
  _considering = false;
  // The pause popup is closed, as a player would, after a moment; the game-over popup is
  // the end.
  const auto popup = state.find("popup");
  if (popup != state.end() && popup->is_object() && (*popup)["current"].is_string()) {
    if ((*popup)["current"] != "gameOverPop") {
      lines.emplace_back("press closeCurrentPopup");
      _wait = _rng.Below(30);
    }
    return;
  }
  if (!Bool(play, "userInputEnabled") || Bool(play, "finished") || Bool(play, "onProcessing")) {
    return;
  }
  std::string why;
  const std::optional<board::Grid> grid = Invariants::BoardOf(play, why);
  if (!grid) return;
  const auto tap = [&](board::Cell c) {
    lines.push_back("tap " + std::to_string(c.x) + " " + std::to_string(c.y));
  };
  if (_intent) {
    const board::Cell c = *_intent;
    _intent.reset();
    for (const Json& s : play["selected"]) {
      if (s.is_array() && s.size() == 2 && s[0] == c.x && s[1] == c.y) {
        tap(c);  // the second tap pops the highlighted group
        _wait = _rng.Below(8);
        return;
      }
    }
  }
  const bool weak =
      _round && _round->mode == "Classic" && Int(play, "currentStage") > _round->weakAfter;
  const std::optional<board::Cell> move = weak ? WeakMove(*grid) : _bot.ChooseMove(*grid);
  if (!move) return;
  tap(*move);
  _intent = move;
  _wait = _rng.Below(4);
}

SoakGame::Report SoakGame::Play() {
  _report.seed = _seed;
  if (!_dataDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(_dataDir, ec);
    std::filesystem::create_directories(_dataDir, ec);
  }
  std::vector<std::string> lines;
  Launch();
  const long long allFrames = 20LL * _options.frameCap;
  while (_report.ok && !_ended && _frame < allFrames) {
    if (!Frame()) break;
    lines.clear();
    const Chaos::Special special = _chaos.Act(_state, lines);
    if (!_chaos.away()) PlayerAct(_state, lines);
    _relaunchFromPlay = false;
    bool sent = true;
    for (const std::string& line : lines) {
      // A control the chaos presses may be missing just then, a dialog or an ad already
      // gone; everything else must take.
      const bool optional = line.rfind("press ", 0) == 0 || line.rfind("dialog ", 0) == 0 ||
                            line.rfind("ad ", 0) == 0;
      if (line == "pause 1" && special == Chaos::Special::Relaunch) _relaunchFromPlay = true;
      if (!Send(line, !optional)) {
        sent = false;
        break;
      }
    }
    if (!sent) break;
    if ((special == Chaos::Special::Relaunch || _quit) && !Relaunch()) break;
    _quit = false;
  }
  if (_report.ok && !_ended) {
    Fail("dead end: no game ended within " + std::to_string(allFrames) + " frames");
  }
  _report.frames = _frame;
  if (_round) _report.pops += _round->checks.pops();
  if (!_report.ok || _options.keepScript) {
    _report.script = _log.Shell("blockpop-driver", !_dataDir.empty());
    for (size_t i = 0; i < _log.launches(); ++i) {
      _report.launches.emplace_back(_log.seed(i), _log.Script(i));
    }
  }
  _driver.reset();
  if (!_dataDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(_dataDir, ec);
  }
  return _report;
}

}  // namespace soak
