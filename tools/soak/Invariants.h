#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "board/BoardRules.h"
#include "tools/soak/BlockScan.h"

namespace soak {

using Json = nlohmann::ordered_json;

// What must hold after every frame of one game (from its first board to its game-over
// popup; a restart or a retry begins another), judged from the driver's `state` and
// `events` and from the block objects of the scene. Keeps the tallies it needs: the points
// of every pop heard (each "Bubble pop" of the i-th block of a group is worth 10 i + 5) and
// the bonus each ended board earns, so that the final score is exactly what they add up to.
// Every error log line it hears breaks the game: the caller keeps the expected ones back.
class Invariants {
 public:
  // `mode`: the game mode the game was started in, as the state names it; `baseScore`: the
  // score it began with (a continued run's, a retried stage's); `continued`: its first board
  // is a saved one, already played in part.
  explicit Invariants(std::string mode, int baseScore = 0, bool continued = false);

  // The first rule broken by the frame just run, or nullopt. `events` are those since the
  // last call.
  std::optional<std::string> AfterFrame(const Json& state, const Json& events,
                                        const BlockScan& scan);
  // Events of the game heard in a frame whose state belongs to the next game (a restart
  // came between them): only the rules on events apply.
  std::optional<std::string> Hear(const Json& events) { return Events(events); }
  // Whether the player was away for the frame about to be judged (the app in the
  // background, a screen with no area): such frames run no game time and nobody can act in
  // them, so they count towards no dead end.
  void SetAway(bool away) { _away = away; }
  // The game has ended and everything has landed: the final score is what the pops and
  // the bonuses earned.
  std::optional<std::string> AtEnd(const Json& state) const;

  // The board rows of a `play` state (ten of ten, top first) as a grid; `why` says what is
  // wrong with them when they are not.
  static std::optional<board::Grid> BoardOf(const Json& play, std::string& why);

  // The score the game must end with once every point has landed.
  int expectedScore() const;
  int popPoints() const { return _popPoints; }
  int pops() const { return _pops; }
  // The last frame had nothing moving, input on and no lay-out running.
  bool settled() const { return _settled; }
  bool finished() const { return _finished; }
  // The player chose to leave: from here on the game is being taken down.
  bool leaving() const { return _leaving; }
  // The game-over popup is up and every point has landed.
  bool over() const { return _over; }
  // The board that has ended as it stood then: its blocks and the score with everything
  // still to come, before its bonus.
  const board::Grid& endedBoard() const { return _endedBoard; }
  long long endedTotal() const { return _endedTotal; }
  // The largest group popped; whether a board ended with no block left.
  int biggestGroup() const { return _biggestGroup; }
  bool clearedBoard() const { return _clearedBoard; }
  // Classic: the stage the game is in; the stages it has gone through.
  int stage() const { return _stage; }
  int stagesCleared() const { return _stagesCleared; }

  // Frames a board may sit over (no group of two, nothing moving) without the game seeing
  // it, and a running countdown may stand still.
  static constexpr int kDeadEndFrames = 240;
  // Frames from the end of a board (or of the clock or the moves) to the next stage or the
  // game-over popup: the bonus count, the banners, the retry offer and its ad all fit.
  static constexpr int kEndFrames = 6000;

 private:
  std::optional<std::string> Events(const Json& events);
  std::optional<std::string> Counters(const Json& play);
  std::optional<std::string> Ends(const Json& state, const Json& play, const board::Grid& grid);
  std::optional<std::string> Settled(const Json& play, const board::Grid& grid,
                                     const BlockScan& scan);

  std::string _mode;
  bool _away = false;
  bool _boardEnds;  // Classic and One Stage boards end; Timed and Moves boards are refilled
  int _baseScore = 0;
  int _popPoints = 0;
  int _popBlocks = 0;
  int _pops = 0;
  int _bonusBlocks = 0;     // blocks the end-of-board count took away
  int _boardPopBlocks = 0;  // pop blocks heard before the current board was laid out
  bool _boardKnown = true;  // false: the board's first settled frame gives its block count
  int _bonusPaid = 0;       // bonuses of the boards that have led to the next stage
  int _bonusDue = 0;        // the bonus the board that has ended earns
  int _lastScore = -1;
  int _lastRemainMoves = -1;
  int _lastRemainTime = -1;
  int _countdownStill = 0;
  int _overFor = 0;
  int _endingFor = 0;
  board::Grid _endedBoard;
  long long _endedTotal = 0;
  int _biggestGroup = 0;
  bool _clearedBoard = false;
  int _stage = 0;
  int _stageTarget = 0;
  int _stagesCleared = 0;
  bool _settled = false;
  bool _finished = false;
  bool _leaving = false;
  bool _over = false;
};

}  // namespace soak
