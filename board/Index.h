#pragma once

#include <cstdint>

// A board cell. `row` carries the column number x (0 = left) and `col` the row number y
// (0 = bottom): Index(x, y) names the cell _blocks[x][y].
struct Index {
  int32_t row = 0;
  int32_t col = 0;

  constexpr Index() = default;
  constexpr Index(int32_t row_, int32_t col_) : row(row_), col(col_) {}

  friend constexpr bool operator==(Index a, Index b) { return a.row == b.row && a.col == b.col; }
};
