/*
 * Judges a running game from the outside, frame by frame, and returns a text for the first rule it
 * finds broken or nullopt when all hold. AfterFrame adds up points from the pop sounds, checks the
 * counters against them, follows boards as they end and stages as they begin, and compares the
 * grid with the scene's blocks once nothing moves. The order matters: Events feeds the totals that
 * Counters uses, and Counters proves the fields present that Ends reads without a check. AtEnd
 * makes the last, exact comparison of the score.
 */
#include "tools/soak/Invariants.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace soak {

namespace {

// In scene units, not cells: the offsets are scaled back by the cell size before they are
// compared.
constexpr float kTolerance = 0.01f;

// A missing key and a value that is no integer both give nullopt, so a caller can tell them from a
// real 0.
std::optional<int> Int(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int>();
}

// A missing or non-boolean value reads as false.
bool Bool(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  return it != obj.end() && it->is_boolean() && it->get<bool>();
}

std::string Cell(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// Every column packed against the bottom row, every non-empty column left of the empty ones.
std::optional<std::string> Packed(const board::Grid& g) {
  bool emptyColumn = false;
  for (int x = 0; x < board::WIDTH; ++x) {
    // Looking at the bottom cell is enough: if blocks hang above an empty one, the lowest of them
    // fails the floating test below.
    const bool empty = g.IsEmpty(x, 0);
    if (!empty && emptyColumn)
      return "column " + std::to_string(x) + " stands right of an empty one";
    emptyColumn = emptyColumn || empty;
    for (int y = 1; y < board::HEIGHT; ++y) {
      if (!g.IsEmpty(x, y) && g.IsEmpty(x, y - 1)) {
        return "block " + Cell(x, y) + " floats over an empty cell";
      }
    }
  }
  return std::nullopt;
}

// The score with everything still to be counted: pending points and score numbers in flight.
long long Total(const Json& play) {
  // The first operand is widened, so the whole sum is done in long long. A score of 100 with 20
  // pending and 5 in flight gives 125.
  return static_cast<long long>(Int(play, "score").value_or(0)) +
         Int(play, "increaseScore").value_or(0) + Int(play, "pointsInFlight").value_or(0);
}

bool GameOverPopupUp(const Json& state) {
  const auto popup = state.find("popup");
  if (popup == state.end() || !popup->is_object()) return false;
  const auto cur = popup->find("current");
  // A gameOverPop that is still swapping in or already closing doesn't count.
  return cur != popup->end() && cur->is_string() && *cur == "gameOverPop" &&
         popup->value("state", "") == "shown";
}

}  // namespace

// Sets `why` only when it returns nullopt. The shape is checked before the parse, so a failed
// parse can be blamed on the characters.
std::optional<board::Grid> Invariants::BoardOf(const Json& play, std::string& why) {
  const auto it = play.find("board");
  if (it == play.end() || !it->is_array() || it->size() != board::HEIGHT) {
    why = "state: play.board is not ten rows";
    return std::nullopt;
  }
  std::string text;
  for (const Json& row : *it) {
    if (!row.is_string() || row.get_ref<const std::string&>().size() != board::WIDTH) {
      why = "state: a board row is not ten characters";
      return std::nullopt;
    }
    text += row.get_ref<const std::string&>();
    text += '/';
  }
  std::optional<board::Grid> grid = board::Grid::Parse(text);
  if (!grid) why = "state: a board row holds something other than 0-4 and '.'";
  return grid;
}

// _boardEnds reads the member _mode because the parameter has been moved from, so _mode must be
// declared before it. A continued game starts with an unknown board: Settled works out how many
// blocks had gone before.
Invariants::Invariants(std::string mode, int baseScore, bool continued)
    : _mode(std::move(mode)),
      _boardEnds(_mode == "Classic" || _mode == "OneStage"),
      _baseScore(baseScore),
      _boardKnown(!continued) {}

// A bonus counts as due from the frame its board ends and as paid once the next stage begins, so
// moving it from one to the other leaves this sum unchanged.
int Invariants::expectedScore() const { return _baseScore + _popPoints + _bonusPaid + _bonusDue; }

std::optional<std::string> Invariants::Events(const Json& events) {
  if (!events.is_array()) return "events: not a list";
  for (const Json& e : events) {
    const std::string t = e.value("t", "");
    if (t == "log" && e.value("level", "") == "error") {
      return "error log line: " + e.value("text", "");
    }
    if (t != "sound" || e.value("name", "") != "Bubble pop" || e.value("stop", false)) continue;
    // Pitch 1 + 0.1 i for the i-th block of a group.
    const double pitch = e.value("pitch", 0.0);
    // The sound's pitch tells which block of the group popped: 1.3 gives i = 3. A pitch of 1.25 is
    // 0.05 away from the nearest step and is refused, and a missing pitch reads as 0, gives -10
    // and is refused too.
    const long i = std::lround((pitch - 1.0) * 10.0);
    if (i < 0 || i >= board::kCellCount ||
        std::fabs(1.0 + 0.1 * static_cast<double>(i) - pitch) > 1e-3) {
      return "\"Bubble pop\" at pitch " + std::to_string(pitch) + " is no block of a group";
    }
    // Once a board is finished no pop can begin: a pop at pitch 1 then is the bonus count
    // taking a leftover block away.
    if (_finished && i == 0) {
      // _finished still holds the previous frame's value, because Ends runs after Events. Higher
      // pitches after the end are still scored below, as the rest of a group already begun.
      ++_bonusBlocks;
      continue;
    }
    // Indexes start at 0, so hearing i = 4 means a group of at least five. The first block alone
    // counts the pop, while each block adds its own score.
    _popPoints += board::BlockScore(static_cast<int>(i));
    _biggestGroup = std::max(_biggestGroup, static_cast<int>(i) + 1);
    ++_popBlocks;
    if (i == 0) ++_pops;
  }
  return std::nullopt;
}

std::optional<std::string> Invariants::Counters(const Json& play) {
  // Beyond its own test, this loop is what allows the unchecked reads of these fields below and in
  // Ends.
  for (const char* key :
       {"score", "increaseScore", "pointsInFlight", "bestScore", "currentStage", "targetScore",
        "stageStartScore", "remainMoves", "remainTime", "adCalled"}) {
    const std::optional<int> v = Int(play, key);
    if (!v) return std::string("state: play.") + key + " is missing";
    if (*v < 0) return std::string(key) + " is negative: " + std::to_string(*v);
  }
  const int score = *Int(play, "score");
  const int pending = *Int(play, "increaseScore");
  // Holds across stages too, since _lastScore is not reset when a new one begins.
  if (score < _lastScore) {
    return "score went down from " + std::to_string(_lastScore) + " to " + std::to_string(score);
  }
  _lastScore = score;
  // Every point comes from a pop that was heard, or from a bonus at the end of a board.
  if (static_cast<long long>(score) + pending > expectedScore()) {
    // Points in flight are in neither number, so the sum may lag behind the expected score and
    // only an excess is an error. With 100 at the start, 30 from pops and no bonus, 131 fails.
    // AtEnd asks for equality.
    return "score " + std::to_string(score) + " + pending " + std::to_string(pending) +
           " is more than the game began with (" + std::to_string(_baseScore) +
           "), the pops earned (" + std::to_string(_popPoints) + ") and the bonuses (" +
           std::to_string(_bonusPaid + _bonusDue) + ")";
  }
  if (_mode == "Move") {
    const int moves = *Int(play, "remainMoves");
    if (moves > 40) return "remainMoves " + std::to_string(moves) + " is above 40";
    // A negative last value means there is no earlier reading to compare with.
    if (_lastRemainMoves >= 0 && moves > _lastRemainMoves) return "remainMoves went up";
    // The count goes down at the end of a pop, so it never runs ahead of the pops begun.
    if (40 - moves > _pops) {
      // With 37 moves left three have been counted, so at least three pops must have been heard.
      return std::to_string(40 - moves) + " moves counted for " + std::to_string(_pops) + " pops";
    }
    _lastRemainMoves = moves;
  }
  if (_mode == "Timed") {
    const int t = *Int(play, "remainTime");
    if (t > 60) return "remainTime " + std::to_string(t) + " is above 60";
    if (_lastRemainTime >= 0 && t > _lastRemainTime) return "remainTime went up";
    if (Bool(play, "timedGameStarted") && t == _lastRemainTime) {
      // Counts frames in which the number stays the same, and any change starts the count again.
      // Frames spent away neither add to it nor clear it.
      if (!_away && ++_countdownStill > kDeadEndFrames)
        return "the countdown stands still at " + std::to_string(t);
    } else {
      _countdownStill = 0;
    }
    _lastRemainTime = t;
  }
  if (_mode == "Classic") {
    const int stage = *Int(play, "currentStage");
    const int target = *Int(play, "targetScore");
    if (stage < 1 || target != board::getTargetScore(stage)) {
      return "stage " + std::to_string(stage) + " has the target " + std::to_string(target);
    }
    // Between two stages the next one's target stands beside the last one's flag.
    if (!Bool(play, "onProcessing") && !Bool(play, "finished")) {
      // Tested both ways: a flag set too early fails as much as one set too late.
      const bool cleared = Bool(play, "stageCleared");
      if (cleared != (score >= target)) {
        return std::string("stageCleared is ") + (cleared ? "true" : "false") + " with score " +
               std::to_string(score) + " and target " + std::to_string(target);
      }
    }
  }
  return std::nullopt;
}

std::optional<std::string> Invariants::Ends(const Json& state, const Json& play,
                                            const board::Grid& grid) {
  const bool finished = Bool(play, "finished");
  // Safe to read unchecked only because Counters has passed on this same state.
  const int stage = *Int(play, "currentStage");
  const long long total = Total(play);
  // 0 stands for no stage seen yet, as real stages start at 1.
  if (_stage == 0) _stage = stage;
  // Last taken in the frame where the end is first seen, then held, because the state may show the
  // next stage's target before that stage begins.
  if (_mode == "Classic" && !_finished) _stageTarget = *Int(play, "targetScore");
  if (finished && !_finished) {
    // The moment a board or game ends, it must have reason to.
    if (_boardEnds && board::HasGroupOfTwo(grid)) return "finished with a group of two left";
    if (_mode == "Move" && *Int(play, "remainMoves") != 0) return "finished with moves left";
    if (_mode == "Timed" && *Int(play, "remainTime") != 0) return "finished with time left";
    // Worked out from the blocks left at this moment, before the bonus count starts to take them
    // off the board.
    if (_boardEnds) _bonusDue = board::BonusScore(board::CountBlocks(grid));
    if (_boardEnds && board::CountBlocks(grid) == 0) _clearedBoard = true;
    _endedBoard = grid;
    _endedTotal = total;
    _endingFor = 0;
  } else if (!finished && _finished) {
    // Only a Classic stage that was won goes on, into the next stage.
    if (_mode != "Classic") return "the finished " + _mode + " game went on";
    // The number must rise by exactly one: after stage 3 only stage 4 is accepted.
    if (stage != _stage + 1) {
      return "stage " + std::to_string(stage) + " followed stage " + std::to_string(_stage);
    }
    if (_stageTarget > 0 && total < _stageTarget) {
      return "stage " + std::to_string(stage) + " began with " + std::to_string(total) +
             " points, below the last stage's target " + std::to_string(_stageTarget);
    }
    // The move doesn't change expectedScore, but the message below names only the paid bonuses, so
    // it has to come first.
    _bonusPaid += _bonusDue;
    _bonusDue = 0;
    // Total includes points still pending or in flight, so an exact match can be asked for here,
    // even if the shown score is still counting up.
    if (total != expectedScore()) {
      return "stage " + std::to_string(stage) + " began with " + std::to_string(total) +
             " points; the game began with " + std::to_string(_baseScore) + ", the pops earned " +
             std::to_string(_popPoints) + " and the bonuses " + std::to_string(_bonusPaid);
    }
    ++_stagesCleared;
    _stage = stage;
    // The new board is full, so from here only blocks popped after this point are held against it.
    _boardPopBlocks = _popBlocks;
    _boardKnown = true;
  }
  // Updated only after both comparisons above, which need the previous frame's value to see the
  // change.
  _finished = finished;

  if (Bool(play, "gameOver") && !finished) return "gameOver is set on a board in play";
  // The game counts as over only when the popup is fully shown and no points are left to add, so a
  // slow count still falls under the limit below.
  const bool over = Bool(play, "gameOver") && GameOverPopupUp(state) &&
                    *Int(play, "increaseScore") == 0 && *Int(play, "pointsInFlight") == 0;
  if (over && !_over && _mode == "Classic" && Bool(play, "stageCleared")) {
    return "the Classic run ended on a stage it had won";
  }
  _over = over;
  // The increment comes last in the condition, so frames spent away don't use up the limit. The
  // count starts from 0 in the frame the end is first seen.
  if (finished && !_over && !_away && ++_endingFor > kEndFrames) {
    return "dead end: the game ended " + std::to_string(kEndFrames) +
           " frames ago and neither the next stage nor the game-over popup has come";
  }
  return std::nullopt;
}

std::optional<std::string> Invariants::Settled(const Json& play, const board::Grid& grid,
                                               const BlockScan& scan) {
  // The scene shows exactly the grid: one block on each full cell, of its colour, in place.
  bool taken[board::WIDTH][board::HEIGHT] = {};
  for (const BlockScan::Seen& b : scan.blocks) {
    // Turns scene units into cells: x = -128 gives (-128 + 320) / 64 = 3, column 3. At x = -127.9
    // the block is 0.1 units off its cell, more than the tolerance, and is reported.
    const float fx = (b.x - BlockScan::kOrigin) / BlockScan::kCell;
    const float fy = (b.y - BlockScan::kOrigin) / BlockScan::kCell;
    const int x = static_cast<int>(std::lround(fx));
    const int y = static_cast<int>(std::lround(fy));
    const auto where = [&b] {
      return "block at (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ")";
    };
    if (std::fabs(fx - static_cast<float>(x)) * BlockScan::kCell > kTolerance ||
        std::fabs(fy - static_cast<float>(y)) * BlockScan::kCell > kTolerance) {
      return where() + " stands between cells";
    }
    // Must come before the grid and `taken` are indexed with x and y.
    if (!board::Grid::InBounds(x, y)) return where() + " stands off the board";
    if (grid.IsEmpty(x, y))
      return where() + " stands on cell " + Cell(x, y) + ", empty in the grid";
    if (grid.At(x, y) != b.color) {
      return where() + " has colour " + std::to_string(b.color) + ", the grid says " +
             std::to_string(grid.At(x, y));
    }
    if (taken[x][y]) return "two blocks stand on cell " + Cell(x, y);
    if (!b.visible) return where() + " is hidden";
    taken[x][y] = true;
  }
  // The loop above showed that each block has its cell; this one shows that each full cell has its
  // block.
  for (int x = 0; x < board::WIDTH; ++x) {
    for (int y = 0; y < board::HEIGHT; ++y) {
      if (!grid.IsEmpty(x, y) && !taken[x][y])
        return "cell " + Cell(x, y) + " has no block in the scene";
    }
  }
  // A finished board is not settling: the bonus count takes its blocks away one by one.
  const bool counting = _boardEnds && _finished;
  if (!counting) {
    if (auto why = Packed(grid)) return "settled board not collapsed: " + *why;
  }

  // The highlight is one group, or part of one that a refill has grown.
  const auto sel = play.find("selected");
  if (sel == play.end() || !sel->is_array())
    return std::string("state: play.selected is not a list");
  if (!sel->empty()) {
    board::Group group;
    // The size of 0 makes the first selected cell seed the group. The others are then looked for
    // in that same group, so two separate groups highlighted at once are reported.
    group.size = 0;
    for (const Json& c : *sel) {
      if (!c.is_array() || c.size() != 2 || !c[0].is_number_integer() ||
          !c[1].is_number_integer()) {
        return std::string("state: a selected cell is not [x, y]");
      }
      const board::Cell cell{c[0].get<int>(), c[1].get<int>()};
      if (group.size == 0) board::FindGroup(grid, cell.x, cell.y, group);
      bool in = false;
      for (const board::Cell& g : group) in = in || g == cell;
      if (!in) return "selected cell " + Cell(cell.x, cell.y) + " is not in the selected group";
    }
  }

  if (_boardEnds && !counting) {
    // A board laid out here has every cell; a continued one has what its run left.
    const int blocks = board::CountBlocks(grid);
    // Blocks heard popping since this board began. On a board of 100, 93 blocks left and 7 popped
    // add up.
    const int popped = _popBlocks - _boardPopBlocks;
    if (!_boardKnown) {
      // Treats the cells already empty as popped before the count began. If 60 blocks are first
      // seen with no pops heard, the base becomes -40, so popped is 40 from then on; three more
      // pops give 57 + 43 = 100.
      _boardPopBlocks = _popBlocks - (board::kCellCount - blocks);
      _boardKnown = true;
    } else if (blocks + popped != board::kCellCount) {
      return std::to_string(blocks) + " blocks on the board after " + std::to_string(popped) +
             " popped: blocks lost or made";
    }
  }
  // A board with no group of two must end, and soon.
  if (_boardEnds && !Bool(play, "finished") && !board::HasGroupOfTwo(grid)) {
    // Some delay is allowed between the last pop and the end of the board. Only frames in which
    // the player is not away count towards it.
    if (!_away && ++_overFor > kDeadEndFrames) {
      return "the board has no group of two but is not finished after " +
             std::to_string(kDeadEndFrames) + " frames";
    }
  } else {
    _overFor = 0;
  }
  return std::nullopt;
}

std::optional<std::string> Invariants::AfterFrame(const Json& state, const Json& events,
                                                  const BlockScan& scan) {
  if (auto why = Events(events)) return why;
  // Cleared before the early returns below, so a frame that isn't fully judged doesn't pass for a
  // settled one.
  _settled = false;
  const auto playIt = state.find("play");
  if (playIt == state.end() || !playIt->is_object()) {
    // Without a play controller there is no grid to compare with, so the scene must hold no
    // blocks.
    if (!scan.blocks.empty()) return "blocks in a scene with no play controller";
    return std::nullopt;
  }
  const Json& play = *playIt;
  if (state.value("gameMode", "") != _mode) {
    return "gameMode is " + state.value("gameMode", "") + ", the game started " + _mode;
  }
  // Leaving stops the game where it stands (a pop may be cut short): nothing more is judged.
  if (Bool(play, "leaving")) _leaving = true;
  // Once seen, leaving also covers later frames, while Events above goes on reporting error logs
  // and counting pops.
  if (_leaving) return std::nullopt;
  // Has to pass before Ends, which reads several of these counters without a check.
  if (auto why = Counters(play)) return why;
  std::string why;
  const std::optional<board::Grid> grid = BoardOf(play, why);
  if (!grid) return why;
  if (auto broken = Ends(state, play, *grid)) return broken;

  // The grid and the scene can be compared only when no block moves, input is open and no pop is
  // under way. In other frames they may rightly differ.
  _settled = !scan.anyMoving && Bool(play, "userInputEnabled") && !Bool(play, "onProcessing") &&
             Int(play, "popsInFlight").value_or(0) == 0;
  if (_settled) return Settled(play, *grid, scan);
  return std::nullopt;
}

std::optional<std::string> Invariants::AtEnd(const Json& state) const {
  const auto playIt = state.find("play");
  if (playIt == state.end() || !playIt->is_object()) return std::string("no play state at the end");
  const Json& play = *playIt;
  // The fallback of -1 makes a missing field fail: a missing increaseScore is reported as -1
  // points pending.
  const int score = Int(play, "score").value_or(-1);
  const int pending = Int(play, "increaseScore").value_or(-1);
  if (pending != 0) return "points still pending at the end: " + std::to_string(pending);
  // By now the score must match exactly. The last board's bonus is still listed as due, since no
  // next stage came to mark it paid, and expectedScore includes it.
  if (score != expectedScore()) {
    return "final score " + std::to_string(score) + "; the game began with " +
           std::to_string(_baseScore) + ", the pops earned " + std::to_string(_popPoints) +
           " and the bonuses " + std::to_string(_bonusPaid + _bonusDue);
  }
  return std::nullopt;
}

}  // namespace soak
