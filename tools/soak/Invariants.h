#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "board/BoardRules.h"
#include "tools/soak/BlockScan.h"

namespace soak {

using Json = nlohmann::json;

// What must hold after every frame of a game, judged from the driver's `state` and
// `events` and from the block objects of the scene. Keeps the tallies it needs: the points
// of every pop heard (each "Bubble pop" of the i-th block of a group is worth 10 i + 5).
class Invariants {
 public:
  // `mode`: the game mode the game was started in, as the state names it.
  explicit Invariants(std::string mode);

  // The first rule broken by the frame just run, or nullopt. `events` are those since the
  // last call.
  std::optional<std::string> AfterFrame(const Json& state, const Json& events,
                                        const BlockScan& scan);
  // The game has ended and everything has landed: the final score is what the pops earned.
  std::optional<std::string> AtEnd(const Json& state) const;

  // The board rows of a `play` state (ten of ten, top first) as a grid; `why` says what is
  // wrong with them when they are not.
  static std::optional<board::Grid> BoardOf(const Json& play, std::string& why);

  int popPoints() const { return _popPoints; }
  int pops() const { return _pops; }
  // The last frame had nothing moving, input on and no lay-out running.
  bool settled() const { return _settled; }
  bool finished() const { return _finished; }

  // Frames a board may sit over (no group of two, nothing moving) without the game seeing
  // it, and a running countdown may stand still.
  static constexpr int kDeadEndFrames = 240;

 private:
  std::optional<std::string> Events(const Json& events);
  std::optional<std::string> Counters(const Json& play);
  std::optional<std::string> Settled(const Json& play, const board::Grid& grid,
                                     const BlockScan& scan);

  std::string _mode;
  bool _boardEnds;  // Classic and One Stage boards end; Timed and Moves boards are refilled
  int _popPoints = 0;
  int _popBlocks = 0;
  int _pops = 0;
  int _bonusBlocks = 0;     // blocks the end-of-board count took away
  int _boardPopBlocks = 0;  // pop blocks heard before the current board was laid out
  int _bonusAllowed = 0;    // end-of-board bonuses the game may pay
  int _lastScore = 0;
  int _lastRemainMoves = -1;
  int _lastRemainTime = -1;
  int _countdownStill = 0;
  int _overFor = 0;
  bool _settled = false;
  bool _finished = false;
};

}  // namespace soak
