#include "tools/soak/SoakGame.h"

#include <algorithm>
#include <climits>
#include <system_error>

#include "BuildConfig.h"
#include "play/GameModes.h"
#include "tools/driver/Driver.h"
#include "tools/soak/BlockScan.h"
#include "tools/soak/StateRead.h"

namespace soak {

using state::Bool;
using state::Int;
using state::PlayOf;
using state::Str;
using state::Total;

namespace {

// Once a game has shown its game-over popup with every point landed, this many frames let
// the chaos try the popup and anything late arrive.
constexpr int kTailFrames = 180;
// From GotoMainMenu to the title scene: 0.5 s, then the fade.
constexpr int kLeaveFrames = 300;

// The leaderboard of a mode by the name the driver's state gives it.
const char* LeaderboardOf(const std::string& mode) {
  for (const GameModeInfo& m : kGameModes) {
    if (m.name == mode) return m.leaderboardId;
  }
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

std::string BoardText(const board::Grid& grid) {
  std::string s = grid.ToString();
  for (char& c : s) {
    if (c == '\n') c = '/';
  }
  if (!s.empty()) s.pop_back();
  return s;
}

}  // namespace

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

void SoakGame::BeginRound(const std::string& mode, int baseScore, bool continued) {
  if (_round) _report.pops += _round->checks.pops();
  // The strong player makes every Classic target; beyond some stage it plays badly, so that
  // runs end (now and then it plays on to the stage cap).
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
          text.rfind("interstitial ad failed to load", 0) == 0 ||
          text.rfind("Not loading the interstitial ad", 0) == 0 ||
          text.rfind("Ads stopped:", 0) == 0) {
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
        // The run the store held until this frame (a touch may have said yes as well).
        _continuing = StoredRun();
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
      if (_round) _round->achievements.insert(Str(e, "id"));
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
  // A frame in the background runs nothing of the game (a controller loaded just before
  // starts in the first frame back): only its events are heard.
  if (_round && (_starting || _backgroundThisFrame)) {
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
    _round->checks.SetAway(_awayThisFrame);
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

std::optional<std::string> SoakGame::MissingAchievement(const Round& round, int final) const {
  // What the game's pops and boards earned, a One Stage game its final score as well.
  std::vector<const char*> due;
  if (round.checks.biggestGroup() >= 20) due.push_back(BP_ACHIEVEMENT_MEGASHOT_ID);
  if (round.checks.clearedBoard()) due.push_back(BP_ACHIEVEMENT_CLEANUP_ID);
  if (round.mode == "OneStage") {
    if (final >= 5000) due.push_back(BP_ACHIEVEMENT_MASTER_ID);
    if (final >= 3500) due.push_back(BP_ACHIEVEMENT_PRO_ID);
    if (final >= 2000) due.push_back(BP_ACHIEVEMENT_SEMIPRO_ID);
  }
  for (const char* id : due) {
    if (round.achievements.count(id) == 0) {
      return "the game ended signed in without reporting the achievement " + std::string(id);
    }
  }
  return std::nullopt;
}

bool SoakGame::Frame() {
  // The chaos's lines sent before this frame decided whether the player was away for it.
  _awayThisFrame = _chaos.away();
  _backgroundThisFrame = _chaos.background();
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
  if (_leavingFor >= 0 && !_awayThisFrame && ++_leavingFor > kLeaveFrames) {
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
    if (!round.signedOutSeen) {
      if (auto why = MissingAchievement(round, final)) {
        Fail(*why);
        return false;
      }
    }
  }
  if (round.tail < kTailFrames) return true;
  _ended = true;
  return false;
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
    if (special == Chaos::Special::SecondRun && !SecondRun()) break;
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
