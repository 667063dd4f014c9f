#include "board/search/GroupList.h"

namespace bot {

int GroupList::Collect(const board::Grid& grid) {
  size = 0;
  bool seen[board::WIDTH][board::HEIGHT] = {};
  board::Group group;
  for (int x = 0; x < board::WIDTH; ++x) {
    for (int y = 0; y < board::HEIGHT; ++y) {
      const int8_t c = grid.cells[x][y];
      // Any board is taken, not only packed ones: a driver `board` may leave holes.
      if (c == board::kEmpty || seen[x][y]) continue;
      // A block with no same-coloured neighbour is a group of one: skip the search.
      if (grid.At(x + 1, y) != c && grid.At(x, y + 1) != c && grid.At(x - 1, y) != c &&
          grid.At(x, y - 1) != c) {
        continue;
      }
      const int n = board::FindGroup(grid, x, y, group);
      for (const board::Cell& cell : group) seen[cell.x][cell.y] = true;
      groups[size++] = GroupInfo{board::Cell{x, y}, n, c};
    }
  }
  return size;
}

}  // namespace bot
