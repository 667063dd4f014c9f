#pragma once

#include "board/BoardRules.h"

namespace bot {

// A sequence of pops from some board to its end, with what it earns: the points of its
// pops and the blocks it leaves (which give the end-of-board bonus).
struct Line {
  // Every pop removes two blocks or more.
  static constexpr int kMaxMoves = board::kCellCount / 2;

  board::Cell moves[kMaxMoves];
  int size = 0;
  int points = 0;
  int remaining = 0;

  void Push(board::Cell cell, int removed) {
    moves[size++] = cell;
    points += board::ScoreByBlockCount(removed);
  }
  // `this` followed by `tail`, which starts where `this` ends.
  void Append(const Line& tail) {
    for (int i = 0; i < tail.size; ++i) moves[size++] = tail.moves[i];
    points += tail.points;
    remaining = tail.remaining;
  }
  // Points plus the end-of-board bonus.
  int Total() const { return points + board::BonusScore(remaining); }
};

}  // namespace bot
