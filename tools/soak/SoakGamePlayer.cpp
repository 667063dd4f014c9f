#include "tools/soak/SoakGame.h"

#include <algorithm>

#include "board/search/GroupList.h"
#include "play/GameModes.h"
#include "tools/soak/StateRead.h"

namespace soak {

using state::Bool;
using state::Int;
using state::PlayOf;
using state::Str;

bool SoakGame::CloseSettings(const Json& state, std::vector<std::string>& lines) {
  // The settings popup (the title's, or from the pause popup's gear) lies over everything.
  const auto settings = state.find("settings");
  if (settings == state.end() || !settings->is_object()) return false;
  lines.emplace_back("press OnCloseButton");
  _wait = _rng.Below(20);
  return true;
}

void SoakGame::TitleAct(const Json& state, std::vector<std::string>& lines) {
  const auto title = state.find("title");
  if (title == state.end() || !title->is_object() || Bool(*title, "leaving")) return;
  if (_wait > 0) {
    --_wait;
    return;
  }
  if (CloseSettings(state, lines)) return;
  const auto popup = state.find("popup");
  const std::string current =
      popup != state.end() && popup->is_object() ? Str(*popup, "current") : std::string();
  if (current == "continuePop") {
    // After a relaunch the player mostly goes on with the run.
    if (_rng.Unit() < (_relaunched ? 0.85 : 0.5)) {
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
  // A mode (a button of the mode table's), then Play; after a relaunch mostly the mode
  // played before.
  if (!_relaunched || _rng.Below(4) == 0) {
    _lastMode = _rng.Below(static_cast<int>(kGameModes.size()));
  }
  lines.push_back("press OnModeButtonClicked " + std::to_string(_lastMode));
  lines.emplace_back("press OnPlayButton");
  _comeBackIn = -1;
  _wait = 20 + _rng.Below(40);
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
  if (CloseSettings(state, lines)) return;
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

}  // namespace soak
