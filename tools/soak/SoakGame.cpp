#include "tools/soak/SoakGame.h"

#include "tools/driver/Driver.h"
#include "tools/soak/BlockScan.h"

namespace soak {

namespace {

// Once a game has ended and no points are pending, this many frames let every score
// number land before the final score is judged.
constexpr int kTailFrames = 180;

bool Bool(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_boolean() && it->get<bool>();
}

int Int(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_number_integer() ? it->get<int>() : 0;
}

}  // namespace

const char* const SoakGame::kModes[4] = {"classic", "timed", "move", "onestage"};
const char* const SoakGame::kModeNames[4] = {"Classic", "Timed", "Move", "OneStage"};

SoakGame::SoakGame(const SoakOptions& options, int index)
    : _options(options),
      _index(index),
      // The driver takes seeds up to 2^63 - 1.
      _seed(bot::Rng::Derive(options.seed, static_cast<uint64_t>(index)) >> 1),
      _rng(bot::Rng::Derive(_seed, 1)),
      _bot([&] {
        bot::BotOptions b = options.bot;
        b.seed = bot::Rng::Derive(_seed, 2);
        return b;
      }()),
      _chaos(options.chaos, bot::Rng::Derive(_seed, 3)) {}

void SoakGame::Fail(const std::string& why) {
  if (!_report.ok) return;
  _report.ok = false;
  _report.failure = "frame " + std::to_string(_frame) + ": " + why;
}

std::optional<Json> SoakGame::Send(const std::string& line, bool must) {
  _log.Add(line);
  const std::optional<std::string> reply = _driver->Handle(line);
  if (!reply) return Json::object();
  Json j = Json::parse(*reply, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Fail("the reply to \"" + line + "\" is not a JSON object: " + *reply);
    return std::nullopt;
  }
  if (must && j.value("ok", false) != true) {
    Fail("\"" + line + "\" was refused: " + j.value("error", std::string("?")));
    return std::nullopt;
  }
  return j;
}

void SoakGame::Remember(const Json& state) {
  const auto play = state.find("play");
  if (play == state.end() || !play->is_object()) return;
  _report.score = Int(*play, "score");
  const auto rows = play->find("board");
  if (rows == play->end() || !rows->is_array()) return;
  _report.board.clear();
  for (const Json& row : *rows) {
    if (!row.is_string()) continue;
    if (!_report.board.empty()) _report.board += '/';
    _report.board += row.get<std::string>();
  }
}

void SoakGame::PlayerAct(const Json& state, std::vector<std::string>& lines) {
  const auto playIt = state.find("play");
  if (playIt == state.end() || !playIt->is_object()) return;
  const Json& play = *playIt;
  if (_wait > 0) {
    --_wait;
    return;
  }
  // A platform screen first, as a player meets it: a full-screen ad is watched (a rewarded
  // one to its reward, now and then) and closed, a native dialog answered either way.
  const auto ad = state.find("ad");
  if (ad != state.end() && ad->is_object() && (*ad)["showing"].is_string()) {
    if ((*ad)["showing"] == "rewarded" && _rng.Below(2)) lines.emplace_back("ad reward");
    lines.emplace_back("ad close");
    _wait = _rng.Below(30);
    return;
  }
  const auto dialog = state.find("dialog");
  if (dialog != state.end() && dialog->is_object()) {
    lines.emplace_back(_rng.Below(2) ? "dialog positive" : "dialog negative");
    _wait = _rng.Below(30);
    return;
  }
  // A popup in the way is closed, as a player would, after a moment.
  const auto popup = state.find("popup");
  if (popup != state.end() && popup->is_object() && !(*popup)["current"].is_null()) {
    lines.emplace_back("press closeCurrentPopup");
    _wait = _rng.Below(30);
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
  const std::optional<board::Cell> move = _bot.ChooseMove(*grid);
  if (!move) return;
  tap(*move);
  _intent = move;
  _wait = _rng.Below(4);
}

SoakGame::Report SoakGame::Play() {
  content::GameOptions gameOptions;
  gameOptions.dataDir = _options.dataDir;
  gameOptions.seed = _seed;
  driver::Driver d(gameOptions);
  _driver = &d;

  const int mode = _rng.Below(4);
  _report.mode = kModeNames[mode];
  _report.seed = _seed;
  Invariants invariants(kModeNames[mode]);
  _log.Comment(
      "blockpop-soak game " + std::to_string(_index) + ", " + _report.mode + ", chaos " +
      std::to_string(_options.chaos) + ": blockpop-driver --seed " + std::to_string(_seed) +
      (_options.dataDir.empty() ? "" : " --data-dir " + _options.dataDir) + " --script THIS_FILE");
  bool ended = false;
  if (Send(std::string("mode ") + kModes[mode], true) && Send("load 1", true)) {
    int tail = 0;
    // The cap counts the frames a player could have played in: time spent away (in the
    // background, on an empty screen) is the chaos's, not the game's. A bound on all frames
    // keeps a run finite.
    int playable = 0;
    const long long allFrames = 10LL * _options.frameCap;
    std::vector<std::string> lines;
    for (_frame = 1; playable < _options.frameCap && _frame <= allFrames && _report.ok; ++_frame) {
      if (!Send("frames 1", true)) break;
      const std::optional<Json> state = Send("state", true);
      const std::optional<Json> events = Send("events", true);
      if (!state || !events) break;
      const Json& s = (*state)["state"];
      Remember(s);
      const BlockScan scan = BlockScan::Take();
      if (auto why = invariants.AfterFrame(s, (*events)["events"], scan)) {
        Fail(*why);
        break;
      }
      if (invariants.finished()) {
        const auto play = s.find("play");
        tail = play != s.end() && Int(*play, "increaseScore") == 0 ? tail + 1 : 0;
        if (tail >= kTailFrames) {
          if (auto why = invariants.AtEnd(s)) Fail(*why);
          ended = true;
          break;
        }
      }
      lines.clear();
      _chaos.Act(s, lines);
      if (!_chaos.away()) {
        ++playable;
        PlayerAct(s, lines);
      }
      for (const std::string& line : lines) {
        // A control the chaos presses may be missing just then; everything else must take.
        if (!Send(line, line.rfind("press ", 0) != 0)) break;
      }
    }
  }
  if (_report.ok && !ended) {
    Fail("dead end: the game did not end within " + std::to_string(_options.frameCap) +
         " playable frames");
  }
  _report.frames = _frame;
  _report.pops = invariants.pops();
  if (!_report.ok || _options.keepScript) _report.script = _log.Script();
  _driver = nullptr;
  return _report;
}

}  // namespace soak
