/*
 * Looks for a high-earning way to play a board to its end by simulating whole games. Step passes
 * each available move to Judge, which pops it on a copy and finishes the game with a random
 * playout or, at higher levels, with Nested one level down. Nested calls Judge again for every
 * move along its path, so the recursion ends at level 1. Simulated pops share one counter, which
 * Spent measures against the budget from the point where Step began.
 */
#include "board/search/NestedSearch.h"

#include <algorithm>

#include "board/search/GroupList.h"

namespace bot {

NestedSearch::NestedSearch(int level, uint64_t seed, Budget budget)
    : _level(std::max(1, level)), _rng(seed), _budget(budget) {}

int NestedSearch::Pop(board::Grid& grid, board::Cell cell) {
  ++_pops;
  return board::Pop(grid, cell.x, cell.y);
}

bool NestedSearch::Spent() {
  // Once set, the flag holds until the next Step, so all the levels wind down together.
  if (_spent) return true;
  const int64_t used = _pops - _popsAtStart;
  if (_budget.pops > 0 && used >= _budget.pops) _spent = true;
  // The clock is read once in a while: it costs more than a pop.
  if (_budget.millis > 0 && (used & 63) == 0) {
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - _start;
    if (elapsed.count() >= _budget.millis) _spent = true;
  }
  return _spent;
}

void NestedSearch::Playout(board::Grid grid, Line& line) {
  // Random pops, except that the colour with the most blocks is kept back while others can
  // be popped: it then tends to gather into one large group for the end.
  int counts[board::kColorCount] = {};
  for (int x = 0; x < board::WIDTH; ++x) {
    for (int y = 0; y < board::HEIGHT; ++y) {
      if (grid.cells[x][y] != board::kEmpty) ++counts[grid.cells[x][y]];
    }
  }
  // Chosen once from the starting counts and kept for the whole playout; a tie goes to the lowest
  // colour number.
  const int8_t tabu =
      static_cast<int8_t>(std::max_element(counts, counts + board::kColorCount) - counts);
  GroupList groups;
  int others[GroupList::kCapacity];
  while (groups.Collect(grid) > 0) {
    int n = 0;
    for (int i = 0; i < groups.size; ++i) {
      if (groups[i].color != tabu) others[n++] = i;
    }
    const GroupInfo& g = n > 0 ? groups[others[_rng.Below(n)]] : groups[_rng.Below(groups.size)];
    line.Push(g.cell, Pop(grid, g.cell));
  }
  line.remaining = board::CountBlocks(grid);
}

Line NestedSearch::Judge(int level, const board::Grid& grid, board::Cell move) {
  board::Grid child = grid;
  Line line;
  line.Push(move, Pop(child, move));
  if (level <= 1 || Spent()) {
    Playout(child, line);
  } else {
    line.Append(Nested(level - 1, child));
  }
  return line;
}

Line NestedSearch::Nested(int level, const board::Grid& grid) {
  Line best;
  bool found = false;
  Line played;
  board::Grid cur = grid;
  GroupList groups;
  while (groups.Collect(cur) > 0) {
    // The first round always completes, so best holds a full line before the budget can stop the
    // loop.
    if (Spent() && found) break;
    for (const GroupInfo& g : groups) {
      Line line = played;
      line.Append(Judge(level, cur, g.cell));
      if (!found || line.Total() > best.Total()) {
        best = line;
        found = true;
      }
    }
    // Every candidate starts with the moves already played, so best does too: after two pops,
    // best.moves[2] comes next.
    const board::Cell next = best.moves[played.size];
    played.Push(next, Pop(cur, next));
  }
  if (!found) {
    played.remaining = board::CountBlocks(cur);
    return played;
  }
  return best;
}

Line NestedSearch::Step(const board::Grid& grid, const Line* known) {
  _popsAtStart = _pops;
  _start = std::chrono::steady_clock::now();
  _spent = false;
  Line best;
  bool found = false;
  if (known && known->size > 0) {
    best = *known;
    found = true;
  }
  GroupList groups;
  groups.Collect(grid);
  for (const GroupInfo& g : groups) {
    const Line line = Judge(_level, grid, g.cell);
    // The strict comparison lets the known line win ties.
    if (!found || line.Total() > best.Total()) {
      best = line;
      found = true;
    }
  }
  if (!found) best.remaining = board::CountBlocks(grid);
  return best;
}

}  // namespace bot
