#pragma once

#include "board/BoardRules.h"
#include "board/search/Rng.h"

namespace bot {

class Bot;

// One board played to its end by a bot, with the game's rules.
struct BoardRun {
  int points = 0;      // of the pops
  int bonus = 0;       // end-of-board bonus
  int moves = 0;       // pops
  int remaining = 0;   // blocks left
  double seconds = 0;  // the bot's thinking time, all moves together
  double slowest = 0;  // the longest a move took, seconds

  int total() const { return points + bonus; }
  bool cleared() const { return remaining == 0; }

  // Plays `grid` until no group of two is left.
  static BoardRun Play(board::Grid grid, Bot& bot);
  // A full board of uniformly drawn colours, as the game lays one out.
  static board::Grid RandomGrid(Rng& rng);
};

}  // namespace bot
