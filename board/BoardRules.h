#pragma once

// Pure board rules: a plain grid of colour numbers and the operations the play scene, the
// hint search and the bot share. No engine types; nothing on a hot path allocates.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

constexpr int WIDTH = 10;
constexpr int HEIGHT = 10;
constexpr int kCellCount = WIDTH * HEIGHT;
constexpr int kColorCount = 5;
constexpr int8_t kEmpty = -1;

// A cell: x is the column (0 = left), y the row (0 = bottom). Same meaning as the play
// scene's Index(row = x, col = y).
struct Cell {
  int x;
  int y;
};
inline bool operator==(Cell a, Cell b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(Cell a, Cell b) { return !(a == b); }

// Colour numbers indexed [x][y]; kEmpty or 0 .. kColorCount - 1.
struct Grid {
  int8_t cells[WIDTH][HEIGHT];

  Grid();  // all cells empty

  static bool InBounds(int x, int y) { return x >= 0 && y >= 0 && x < WIDTH && y < HEIGHT; }
  // kEmpty outside the board.
  int8_t At(int x, int y) const { return InBounds(x, y) ? cells[x][y] : kEmpty; }
  bool IsEmpty(int x, int y) const { return At(x, y) == kEmpty; }
  void Set(int x, int y, int8_t color) { cells[x][y] = color; }

  // Text form, one line per row, TOP row first; '.' empty, '0'..'4' colours. Fewer than
  // HEIGHT lines fill the bottom rows (the last line is y = 0); a short line leaves its
  // right-hand cells empty. Lines are separated by '\n' or '/'; spaces are ignored.
  // nullopt on any other character, a line longer than WIDTH or more than HEIGHT lines.
  static std::optional<Grid> Parse(std::string_view text);
  // HEIGHT lines of WIDTH characters, top row first, each ending in '\n'.
  std::string ToString() const;

  bool operator==(const Grid& other) const;
  bool operator!=(const Grid& other) const { return !(*this == other); }
};

// A fixed-capacity list of cells.
struct Group {
  Cell cells[kCellCount];
  int size = 0;

  const Cell& operator[](int i) const { return cells[i]; }
  const Cell* begin() const { return cells; }
  const Cell* end() const { return cells + size; }
};

// The same-coloured group reachable from (x, y) through horizontal and vertical neighbours,
// breadth-first: the tapped cell first, neighbours visited left, above, right, below.
// Writes it into `out` and returns its size: 0 for an empty or off-board cell, 1 for a block
// with no same-coloured neighbour.
int FindGroup(const Grid& grid, int x, int y, Group& out);

// Pop order: top row first (y descending), left to right within a row (x ascending).
void SortForPop(Group& group);

// Empties the group's cells.
void RemoveGroup(Grid& grid, const Group& group);

struct Move {
  Cell from;
  Cell to;
};
struct MoveList {
  Move moves[kCellCount];
  int size = 0;

  const Move& operator[](int i) const { return moves[i]; }
  const Move* begin() const { return moves; }
  const Move* end() const { return moves + size; }
};

// Gravity: every column packs its blocks against the bottom row, keeping their order. The
// moves come column by column from the left, bottom to top within a column, each taking
// the nearest block above an empty cell into it; apply them in this order. Returns the
// number of moves (0: nothing fell).
int ApplyFalls(Grid& grid, MoveList& out);

struct ColumnMove {
  int from;
  int to;
};
struct ColumnMoveList {
  ColumnMove moves[WIDTH];
  int size = 0;

  const ColumnMove& operator[](int i) const { return moves[i]; }
  const ColumnMove* begin() const { return moves; }
  const ColumnMove* end() const { return moves + size; }
};

// Closes empty columns towards the left, keeping the others in order: each move takes the
// whole column `from` into the empty column `to` (< from), in order of `to`. A column
// counts as empty when its bottom cell is, so call this after ApplyFalls. Returns the number
// of column moves (0: nothing slid).
int CloseColumns(Grid& grid, ColumnMoveList& out);

// Removes the group at (x, y) if it has two or more blocks, then applies the falls and
// closes the columns. Returns the number of blocks removed (0: nothing changed).
int Pop(Grid& grid, int x, int y);

// True while some group of two or more is left; the board is over when false (an empty
// board included).
bool HasGroupOfTwo(const Grid& grid);
int CountBlocks(const Grid& grid);

// Points of the i-th removed block of a group (i from 0): 10 * i + 5.
int BlockScore(int i);
// Total points of a group of n blocks: 5 * n * n (the sum of BlockScore(0 .. n - 1)); 0 for
// n <= 0.
int ScoreByBlockCount(int blockCount);
// End-of-board bonus for r blocks left: max(0, 2000 - 20 * r * r). Also the bonus still on
// offer after r blocks have been counted off.
int BonusScore(int remaining);
// Classic target (a score of the whole run) for stage 1, 2, ...: 1000, 3000, 5000, 7000,
// 10000, then +3000 per stage. Stages below 1 get the first stage's target.
int getTargetScore(int stage);

// Scores and targets saturate at INT32_MAX instead of wrapping.

}  // namespace board
