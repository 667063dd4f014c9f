#include "board/BoardRules.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace board {

namespace {

int SaturateToInt(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\t'; }

bool IsBlankLine(std::string_view line) {
  for (char c : line) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

}  // namespace

Grid::Grid() { std::memset(cells, kEmpty, sizeof(cells)); }

bool Grid::operator==(const Grid& other) const {
  return std::memcmp(cells, other.cells, sizeof(cells)) == 0;
}

std::optional<Grid> Grid::Parse(std::string_view text) {
  std::string_view lines[HEIGHT];
  int count = 0;
  // Blank lines before the first row and after the last one are layout, not rows; blank
  // lines in between are empty rows.
  int pendingBlank = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\n/", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (IsBlankLine(line)) {
      if (count > 0) ++pendingBlank;
      continue;
    }
    if (count + pendingBlank >= HEIGHT) return std::nullopt;
    for (; pendingBlank > 0; --pendingBlank) lines[count++] = std::string_view();
    lines[count++] = line;
  }

  Grid grid;
  for (int i = 0; i < count; ++i) {
    const int y = count - 1 - i;
    int x = 0;
    for (char c : lines[i]) {
      if (IsBlank(c)) continue;
      if (x >= WIDTH) return std::nullopt;
      if (c == '.') {
        grid.cells[x][y] = kEmpty;
      } else if (c >= '0' && c < '0' + kColorCount) {
        grid.cells[x][y] = static_cast<int8_t>(c - '0');
      } else {
        return std::nullopt;
      }
      ++x;
    }
  }
  return grid;
}

std::string Grid::ToString() const {
  std::string s;
  s.reserve((WIDTH + 1) * HEIGHT);
  for (int y = HEIGHT - 1; y >= 0; --y) {
    for (int x = 0; x < WIDTH; ++x) {
      const int8_t c = cells[x][y];
      s += c == kEmpty ? '.' : static_cast<char>('0' + c);
    }
    s += '\n';
  }
  return s;
}

int FindGroup(const Grid& grid, int x, int y, Group& out) {
  out.size = 0;
  const int8_t color = grid.At(x, y);
  if (color == kEmpty) return 0;

  bool visited[WIDTH][HEIGHT] = {};
  // The result is the breadth-first dequeue order, which equals the enqueue order, so the
  // output list doubles as the queue.
  out.cells[out.size++] = Cell{x, y};
  visited[x][y] = true;
  static constexpr int kDx[4] = {-1, 0, 1, 0};  // left, above, right, below
  static constexpr int kDy[4] = {0, 1, 0, -1};
  for (int head = 0; head < out.size; ++head) {
    const Cell cur = out.cells[head];
    for (int k = 0; k < 4; ++k) {
      const int nx = cur.x + kDx[k];
      const int ny = cur.y + kDy[k];
      if (!Grid::InBounds(nx, ny) || visited[nx][ny] || grid.cells[nx][ny] != color) continue;
      visited[nx][ny] = true;
      out.cells[out.size++] = Cell{nx, ny};
    }
  }
  return out.size;
}

void SortForPop(Group& group) {
  std::sort(group.cells, group.cells + group.size, [](Cell a, Cell b) {
    if (a.y != b.y) return a.y > b.y;
    return a.x < b.x;
  });
}

void RemoveGroup(Grid& grid, const Group& group) {
  for (const Cell& c : group) grid.cells[c.x][c.y] = kEmpty;
}

int ApplyFalls(Grid& grid, MoveList& out) {
  out.size = 0;
  for (int x = 0; x < WIDTH; ++x) {
    int8_t* column = grid.cells[x];
    // `to` is the lowest empty cell; every block above it falls there in turn, which is the
    // same as filling each empty cell, bottom up, from the nearest block above it.
    int to = 0;
    while (to < HEIGHT && column[to] != kEmpty) ++to;
    for (int from = to + 1; from < HEIGHT; ++from) {
      if (column[from] == kEmpty) continue;
      column[to] = column[from];
      column[from] = kEmpty;
      out.moves[out.size++] = Move{Cell{x, from}, Cell{x, to}};
      ++to;
    }
  }
  return out.size;
}

int CloseColumns(Grid& grid, ColumnMoveList& out) {
  out.size = 0;
  for (int x = 0; x < WIDTH; ++x) {
    if (grid.cells[x][0] != kEmpty) continue;
    int from = x + 1;
    while (from < WIDTH && grid.cells[from][0] == kEmpty) ++from;
    if (from == WIDTH) break;
    std::memcpy(grid.cells[x], grid.cells[from], HEIGHT);
    std::memset(grid.cells[from], kEmpty, HEIGHT);
    out.moves[out.size++] = ColumnMove{from, x};
  }
  return out.size;
}

int Pop(Grid& grid, int x, int y) {
  Group group;
  const int n = FindGroup(grid, x, y, group);
  if (n < 2) return 0;
  RemoveGroup(grid, group);
  MoveList falls;
  ApplyFalls(grid, falls);
  ColumnMoveList slides;
  CloseColumns(grid, slides);
  return n;
}

bool HasGroupOfTwo(const Grid& grid) {
  // A group of two or more exists exactly when two same-coloured blocks touch; looking right
  // and up from every cell sees every touching pair once.
  for (int x = 0; x < WIDTH; ++x) {
    const int8_t* column = grid.cells[x];
    for (int y = 0; y < HEIGHT; ++y) {
      const int8_t c = column[y];
      if (c == kEmpty) continue;
      if (y + 1 < HEIGHT && column[y + 1] == c) return true;
      if (x + 1 < WIDTH && grid.cells[x + 1][y] == c) return true;
    }
  }
  return false;
}

int CountBlocks(const Grid& grid) {
  int n = 0;
  for (int x = 0; x < WIDTH; ++x) {
    for (int y = 0; y < HEIGHT; ++y) n += grid.cells[x][y] != kEmpty;
  }
  return n;
}

int BlockScore(int i) {
  if (i < 0) return 0;
  return SaturateToInt(10 * static_cast<int64_t>(i) + 5);
}

int ScoreByBlockCount(int blockCount) {
  if (blockCount <= 0) return 0;
  const int64_t n = blockCount;
  // n * n fits in 64 bits for any int; only the factor 5 could overflow.
  const int64_t square = n * n;
  if (square > INT32_MAX / 5) return INT32_MAX;
  return static_cast<int>(5 * square);
}

int BonusScore(int remaining) {
  if (remaining >= 10 || remaining <= -10) return 0;
  return std::max(0, 2000 - 20 * remaining * remaining);
}

int getTargetScore(int stage) {
  if (stage <= 1) return 1000;
  const int64_t s = stage;
  if (stage <= 4) return SaturateToInt(2000 * s - 1000);
  return SaturateToInt(3000 * s - 5000);
}

}  // namespace board
