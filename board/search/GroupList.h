#pragma once

#include <cstdint>

#include "board/BoardRules.h"

namespace bot {

// One poppable group: a cell of it (the first in column order: lowest x, then lowest y),
// its size (two or more) and its colour number.
struct GroupInfo {
  board::Cell cell;
  int size;
  int8_t color;
};

// Every group of two or more on a board, in column order of their first cells.
struct GroupList {
  static constexpr int kCapacity = board::kCellCount / 2;
  GroupInfo groups[kCapacity];
  int size = 0;

  const GroupInfo& operator[](int i) const { return groups[i]; }
  const GroupInfo* begin() const { return groups; }
  const GroupInfo* end() const { return groups + size; }

  // Fills the list from `grid` with the rules' own group search; returns its size.
  int Collect(const board::Grid& grid);
};

}  // namespace bot
