#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "board/BoardRules.h"
#include "board/search/Line.h"
#include "board/search/NestedSearch.h"
#include "board/search/Rng.h"

namespace bot {

enum class Strategy {
  Random,  // any poppable group, uniformly
  Greedy,  // the largest group (the first in column order among equals)
  Search,  // nested Monte-Carlo search
};

struct BotOptions {
  Strategy strategy = Strategy::Greedy;
  int level = 1;  // search level, 1 or 2
  uint64_t seed = 1;
  NestedSearch::Budget budget;  // per move
};

// A player of boards: given a board, the cell it would tap. The same seed and the same
// boards give the same taps (a wall-clock budget aside).
class Bot {
 public:
  explicit Bot(const BotOptions& options);

  // The cell to tap next on `grid` (any cell of the group to pop), or nullopt when no group
  // of two is left.
  std::optional<board::Cell> ChooseMove(const board::Grid& grid);
  // What the search expects the board to give from the grid of the last ChooseMove to its
  // end, points and bonus (set by the search strategy only; -1 otherwise). Held against a
  // Classic target minus the run's score, it says whether the stage can still be made.
  int expected() const { return _expected; }

  // Forgets the line the search is following (a new board that happens to equal the
  // expected one would otherwise be taken for the same game).
  void Forget() { _planned = false; }

  const BotOptions& options() const { return _options; }
  // Pops the search simulated for the last move (0 for the other strategies).
  int64_t lastPops() const { return _lastPops; }

  static std::optional<Strategy> ParseStrategy(std::string_view name);
  static const char* StrategyName(Strategy strategy);

 private:
  BotOptions _options;
  Rng _rng;
  NestedSearch _search;
  // The rest of the best line found, valid while the board is the one it expects.
  Line _plan;
  board::Grid _planGrid;
  bool _planned = false;
  int64_t _lastPops = 0;
  int _expected = -1;
};

}  // namespace bot
