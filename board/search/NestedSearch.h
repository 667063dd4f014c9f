#pragma once

#include <chrono>
#include <cstdint>

#include "board/BoardRules.h"
#include "board/search/Line.h"
#include "board/search/Rng.h"

namespace bot {

// Nested Monte-Carlo search over whole boards with the game's own rules. Level 1 judges each
// move by one random play-out of the board after it; level L by a level L - 1 search. Each
// level keeps the best whole line it has seen and follows it, so a line once found is never
// lost to an unlucky play-out.
class NestedSearch {
 public:
  // Work allowed for one move. `pops` counts simulated pops and keeps the search exactly
  // repeatable for a seed; `millis` is wall-clock time and does not. 0 leaves either open.
  // When the budget is spent, moves still to be judged get one play-out each.
  struct Budget {
    int64_t pops = 0;
    double millis = 0;
  };

  NestedSearch(int level, uint64_t seed, Budget budget);

  // The best whole line from `grid` found by one step of the search: every move judged by
  // the level below, compared with `known` (a line from `grid` found before, or null).
  // An empty line when `grid` has no group of two. Lines are judged by points plus bonus:
  // a Classic target is a score of the run and the score carries over, so the line that
  // earns most is also the one that makes the target, and this board's target asks for
  // nothing else.
  Line Step(const board::Grid& grid, const Line* known);

  // Pops simulated by the last Step, and over the search's life.
  int64_t lastPops() const { return _pops - _popsAtStart; }
  int64_t totalPops() const { return _pops; }
  int level() const { return _level; }

 private:
  Line Nested(int level, const board::Grid& grid);
  // Plays `grid` to its end with random pops; appends them to `line`.
  void Playout(board::Grid grid, Line& line);
  // Judges one move of `grid`: the move, then the level below from the board after it.
  Line Judge(int level, const board::Grid& grid, board::Cell move);
  int Pop(board::Grid& grid, board::Cell cell);
  bool Spent();

  int _level;
  Rng _rng;
  Budget _budget;
  int64_t _pops = 0;
  int64_t _popsAtStart = 0;
  std::chrono::steady_clock::time_point _start;
  bool _spent = false;
};

}  // namespace bot
