/*
 * Checks the board rules as plain functions on a grid: finding a group, ordering it for popping,
 * letting blocks fall, closing empty columns, and scoring. Boards are drawn as text whose last row
 * is y = 0, and results are compared as text too, so a failure prints readable boards and cell
 * lists. Functions that fill a list get stale ones on purpose, since they must reset the size
 * themselves. The random tests use fixed seeds and compare the rules with a second, slower method,
 * such as a recursive flood fill or a replay of the reported moves.
 */
#include "board/BoardRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace board {
// Readable failures.
void PrintTo(const Grid& g, std::ostream* os) { *os << "\n" << g.ToString(); }
}  // namespace board

namespace {

using board::Cell;
using board::Grid;

// A drawing that does not parse fails the test here and yields an empty grid, so the caller goes
// on without reading an empty optional.
Grid G(const char* text) {
  std::optional<Grid> g = Grid::Parse(text);
  EXPECT_TRUE(g.has_value()) << text;
  return g.value_or(Grid());
}

// Colours run from 0 to colors - 1 and no cell is left empty. Fewer colours give larger groups.
Grid RandomFullGrid(std::mt19937& rng, int colors = board::kColorCount) {
  std::uniform_int_distribution<int> color(0, colors - 1);
  Grid g;
  for (int x = 0; x < board::WIDTH; ++x) {
    for (int y = 0; y < board::HEIGHT; ++y) g.Set(x, y, static_cast<int8_t>(color(rng)));
  }
  return g;
}

std::vector<Cell> Cells(const board::Group& g) { return std::vector<Cell>(g.begin(), g.end()); }

// Keeps the order of the cells, so comparing two such strings checks the visiting order as well as
// the contents.
std::string Str(const std::vector<Cell>& cells) {
  std::string s;
  for (Cell c : cells) s += "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
  return s;
}

// Depth-first flood fill: an independent way to get the group's cells (as a set).
void Flood(const Grid& g, int x, int y, int8_t color, bool (&seen)[board::WIDTH][board::HEIGHT]) {
  // The bounds test has to come first, because seen is indexed right after it.
  if (!Grid::InBounds(x, y) || seen[x][y] || g.At(x, y) != color) return;
  // Marked before the recursion; otherwise two neighbours of one colour would call each other
  // without end.
  seen[x][y] = true;
  Flood(g, x + 1, y, color, seen);
  Flood(g, x - 1, y, color, seen);
  Flood(g, x, y + 1, color, seen);
  Flood(g, x, y - 1, color, seen);
}

TEST(BoardGrid, ParseFillsBottomRowsAndRoundTrips) {
  const Grid g = G(R"(
    1.2
    034
  )");
  // "034" is the bottom row, so x = 1, y = 0 holds 3. The indentation and the blank last line of
  // the literal count for nothing, and cells beyond the drawing are empty.
  EXPECT_EQ(g.At(0, 0), 0);
  EXPECT_EQ(g.At(1, 0), 3);
  EXPECT_EQ(g.At(2, 0), 4);
  EXPECT_EQ(g.At(0, 1), 1);
  EXPECT_EQ(g.At(1, 1), board::kEmpty);
  EXPECT_EQ(g.At(2, 1), 2);
  EXPECT_EQ(g.At(3, 0), board::kEmpty);
  EXPECT_EQ(g.At(0, 2), board::kEmpty);
  EXPECT_EQ(board::CountBlocks(g), 5);
  // Off-board reads as empty.
  EXPECT_EQ(g.At(-1, 0), board::kEmpty);
  EXPECT_EQ(g.At(0, board::HEIGHT), board::kEmpty);

  std::mt19937 rng(7);
  const Grid r = RandomFullGrid(rng);
  EXPECT_EQ(Grid::Parse(r.ToString()), r);
  // '/' separates rows too; a blank line between rows is an empty row.
  EXPECT_EQ(G("1/./2"), G("1\n\n2"));
}

TEST(BoardGrid, ParseRejectsBadText) {
  // In turn: a digit above the highest colour, 4; a character that is no cell; eleven columns;
  // eleven rows.
  for (const char* bad : {"5", "1x", "00000000000", "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0"}) {
    EXPECT_FALSE(Grid::Parse(bad).has_value()) << bad;
  }
  // Ten rows are allowed, and the blank line at the end is not taken as an eleventh, unlike a
  // blank line between rows.
  EXPECT_TRUE(Grid::Parse("0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n\n").has_value());
}

struct GroupCase {
  const char* name;
  const char* board;
  Cell tap;
  std::vector<Cell> expected;
};

// The expected lists fix the queue order. In the square tapped at (0,0), the cell above and the
// one to the right are queued first; (0,1) then queues (1,1), and (1,0) must not queue it again.
TEST(BoardFindGroup, VisitsBreadthFirstLeftAboveRightBelow) {
  const GroupCase cases[] = {
      {"plus around the tap",
       ".......\n"
       "...0...\n"
       "..000..\n"
       "...0...\n"
       "22222..\n"
       "33333..\n",
       {3, 3},
       {{3, 3}, {2, 3}, {3, 4}, {4, 3}, {3, 2}}},
      {"row tapped in the middle", "1111", {2, 0}, {{2, 0}, {1, 0}, {3, 0}, {0, 0}}},
      {"square: each cell once, marked when queued",
       "22\n"
       "22",
       {0, 0},
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
      // Depth first would follow (0,2) to (1,2) before coming back to (0,0).
      {"breadth before depth",
       "00\n"
       "0.\n"
       "00",
       {0, 1},
       {{0, 1}, {0, 2}, {0, 0}, {1, 2}, {1, 0}}},
      {"diagonal touch is no link",
       "01\n"
       "10",
       {0, 0},
       {{0, 0}}},
      {"other colours bound it",
       "101\n"
       "111",
       {1, 0},
       {{1, 0}, {0, 0}, {2, 0}, {0, 1}, {2, 1}}},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    board::Group g;
    const int n = board::FindGroup(G(c.board), c.tap.x, c.tap.y, g);
    EXPECT_EQ(n, static_cast<int>(c.expected.size()));
    EXPECT_EQ(Str(Cells(g)), Str(c.expected));
  }
}

TEST(BoardFindGroup, EmptyOffBoardAndLoneCells) {
  const Grid g =
      G(".3\n"
        "12");
  board::Group group;
  group.size = 42;  // stale content must not leak through
  // The first two cells are on the board but empty, the other four lie just outside each edge. All
  // must give 0 and an emptied group.
  for (Cell c : {Cell{0, 1}, Cell{5, 5}, Cell{-1, 0}, Cell{0, -1}, Cell{board::WIDTH, 0},
                 Cell{0, board::HEIGHT}}) {
    EXPECT_EQ(board::FindGroup(g, c.x, c.y, group), 0) << Str({c});
    EXPECT_EQ(group.size, 0);
  }
  // A lone block is a group of one here. The minimum of two is applied by Pop, not by FindGroup.
  EXPECT_EQ(board::FindGroup(g, 1, 1, group), 1);
  EXPECT_EQ(Str(Cells(group)), Str({{1, 1}}));

  const Grid corner = G("4444444444");
  EXPECT_EQ(board::FindGroup(corner, 9, 0, group), 10);
  EXPECT_EQ(group[0], (Cell{9, 0}));
  EXPECT_EQ(group[9], (Cell{0, 0}));
}

// On random boards the group matches a flood fill as a set, starts at the tap, and lists the
// cells in non-decreasing distance (within the group) from it.
TEST(BoardFindGroup, MatchesFloodFillOnRandomBoards) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 200; ++round) {
    // Cycles through 2 to 5 colours, so both large and small groups come up.
    const Grid g = RandomFullGrid(rng, 2 + round % 4);
    const int x = static_cast<int>(rng() % board::WIDTH);
    const int y = static_cast<int>(rng() % board::HEIGHT);
    board::Group group;
    const int n = board::FindGroup(g, x, y, group);
    bool seen[board::WIDTH][board::HEIGHT] = {};
    Flood(g, x, y, g.At(x, y), seen);
    int floodCount = 0;
    for (auto& col : seen) {
      for (bool s : col) floodCount += s;
    }
    // Equal counts, together with the checks below that each listed cell was flooded and none is
    // listed twice, prove that the two sets are the same.
    ASSERT_EQ(n, floodCount);
    ASSERT_EQ(group[0], (Cell{x, y}));
    bool listed[board::WIDTH][board::HEIGHT] = {};
    int dist[board::WIDTH][board::HEIGHT] = {};
    for (int i = 0; i < n; ++i) {
      const Cell c = group[i];
      ASSERT_TRUE(seen[c.x][c.y]);
      ASSERT_FALSE(listed[c.x][c.y]) << "listed twice";
      listed[c.x][c.y] = true;
      // The tap keeps distance 0, from which the other distances are built up.
      if (i == 0) continue;
      // Its parent is an earlier listed neighbour with the smallest distance.
      int best = INT_MAX;
      for (int j = 0; j < i; ++j) {
        const Cell p = group[j];
        if (std::abs(p.x - c.x) + std::abs(p.y - c.y) == 1) best = std::min(best, dist[p.x][p.y]);
      }
      // Fails if a cell is listed before any neighbour that connects it to the tap.
      ASSERT_NE(best, INT_MAX);
      dist[c.x][c.y] = best + 1;
      const Cell prev = group[i - 1];
      // Breadth first means the distance never drops along the list; a depth-first order would go
      // far out and then come back.
      ASSERT_GE(dist[c.x][c.y], dist[prev.x][prev.y]);
    }
  }
}

TEST(BoardSortForPop, TopRowFirstThenLeftToRight) {
  board::Group g;
  const Cell in[] = {{2, 3}, {3, 5}, {2, 4}, {2, 5}};
  for (Cell c : in) g.cells[g.size++] = c;
  board::SortForPop(g);
  // Higher y comes first and x breaks ties: (2,5) and (3,5) share the top row, then (2,4) and
  // (2,3) follow.
  EXPECT_EQ(Str(Cells(g)), Str({{2, 5}, {3, 5}, {2, 4}, {2, 3}}));

  // Whole-row groups: left to right within each row, rows top down.
  const Grid grid =
      G("000\n"
        "000");
  board::FindGroup(grid, 1, 0, g);
  board::SortForPop(g);
  EXPECT_EQ(Str(Cells(g)), Str({{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}}));
}

// Replays the moves on `before`, checking each one takes a block into an empty cell.
Grid Replay(Grid before, const board::MoveList& moves) {
  // The moves are applied one by one in list order, so a block listed before the one below it has
  // made room shows up as an occupied target.
  for (const board::Move& m : moves) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a Grid.
    EXPECT_NE(before.At(m.from.x, m.from.y), board::kEmpty) << Str({m.from});
    EXPECT_EQ(before.At(m.to.x, m.to.y), board::kEmpty) << Str({m.to});
    before.Set(m.to.x, m.to.y, before.At(m.from.x, m.from.y));
    before.Set(m.from.x, m.from.y, board::kEmpty);
  }
  return before;
}

TEST(BoardApplyFalls, PacksColumnsAndListsMovesInOrder) {
  const Grid before =
      G("3..\n"
        "...\n"
        "..4\n"
        "2.1\n"
        "...\n"
        "1.0");
  Grid g = before;
  board::MoveList moves;
  const int n = board::ApplyFalls(g, moves);
  EXPECT_EQ(g, G("3.4\n"
                 "2.1\n"
                 "1.0"));
  ASSERT_EQ(n, 4);
  // Columns go left to right and blocks bottom up. In column 2 the block at y = 2 drops to 1
  // first, which frees the cell the block from y = 3 lands in. Empty column 1 stays where it is,
  // as closing columns is a separate step.
  const board::Move expected[] = {
      {{0, 2}, {0, 1}}, {{0, 5}, {0, 2}}, {{2, 2}, {2, 1}}, {{2, 3}, {2, 2}}};
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(moves[i].from, expected[i].from) << i;
    EXPECT_EQ(moves[i].to, expected[i].to) << i;
  }
  EXPECT_EQ(Replay(before, moves), g);
}

TEST(BoardApplyFalls, NothingFallsWhenNoGapIsUnderABlock) {
  const Grid before =
      G("1..\n"
        "12.\n"
        "123");
  Grid g = before;
  board::MoveList moves;
  // A stale size must be reset to 0 even when nothing falls.
  moves.size = 9;
  EXPECT_EQ(board::ApplyFalls(g, moves), 0);
  EXPECT_EQ(moves.size, 0);
  EXPECT_EQ(g, before);

  // A column with one block at the very top falls the whole height.
  Grid top;
  top.Set(4, board::HEIGHT - 1, 2);
  // The long drop is one move from top to bottom, not one for each row.
  EXPECT_EQ(board::ApplyFalls(top, moves), 1);
  EXPECT_EQ(moves[0].from, (Cell{4, board::HEIGHT - 1}));
  EXPECT_EQ(moves[0].to, (Cell{4, 0}));
}

TEST(BoardApplyFalls, RandomPopsKeepColumnOrderAndReplay) {
  std::mt19937 rng(99);
  for (int round = 0; round < 100; ++round) {
    Grid before = RandomFullGrid(rng);
    // The same cell can be picked twice, so a board loses at most 40 blocks.
    for (int k = 0; k < 40; ++k) before.Set(rng() % board::WIDTH, rng() % board::HEIGHT, -1);
    Grid g = before;
    board::MoveList moves;
    board::ApplyFalls(g, moves);
    ASSERT_EQ(Replay(before, moves), g);
    for (int x = 0; x < board::WIDTH; ++x) {
      std::vector<int8_t> was, now;
      for (int y = 0; y < board::HEIGHT; ++y) {
        if (before.At(x, y) != board::kEmpty) was.push_back(before.At(x, y));
      }
      for (int y = 0; y < board::HEIGHT; ++y) {
        // was holds the column's blocks from the bottom up. After the fall they must fill y = 0
        // upwards in that same order, with only empty cells above them.
        if (y < static_cast<int>(was.size())) {
          now.push_back(g.At(x, y));
        } else {
          ASSERT_EQ(g.At(x, y), board::kEmpty);
        }
      }
      ASSERT_EQ(now, was) << "column " << x;
    }
  }
}

struct ColumnCase {
  const char* name;
  const char* before;
  const char* after;
  std::vector<std::pair<int, int>> moves;  // (from, to)
};

// Each move takes a whole column straight to its final place, and columns that stay are not
// listed. With columns 0, 3 and 5 filled, the moves are 3 to 1 and 5 to 2. An empty column with
// nothing to its right causes no move.
TEST(BoardCloseColumns, ClosesEmptyColumnsTowardsTheLeft) {
  const ColumnCase cases[] = {
      {"column 0 emptied: all slide one",
       ".123412341\n"
       ".012340123",
       "123412341.\n"
       "012340123.",
       {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 8}}},
      {"only the rightmost column emptied", "0123", "0123", {}},
      {"several gaps, whole columns move",
       "...2\n"
       "1..3.4\n"
       "0..1.2",
       ".2.\n"
       "134\n"
       "012",
       {{3, 1}, {5, 2}}},
      {"empty board", "", "", {}},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(c.name);
    Grid g = G(c.before);
    board::ColumnMoveList moves;
    const int n = board::CloseColumns(g, moves);
    EXPECT_EQ(g.ToString(), G(c.after).ToString());
    ASSERT_EQ(n, static_cast<int>(c.moves.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(moves[i].from, c.moves[i].first) << i;
      EXPECT_EQ(moves[i].to, c.moves[i].second) << i;
    }
  }
}

TEST(BoardPop, RemovesGroupsOfTwoOrMoreThenCollapses) {
  Grid g =
      G("2..\n"
        "13.\n"
        "114");
  // A group of one changes nothing.
  const Grid before = g;
  EXPECT_EQ(board::Pop(g, 2, 0), 0);
  EXPECT_EQ(board::Pop(g, 5, 5), 0);
  EXPECT_EQ(g, before);

  // Removes the three 1s at (0,0), (1,0) and (0,1). The 2 and the 3 then drop to the bottom row
  // beside the 4, giving "234".
  EXPECT_EQ(board::Pop(g, 0, 0), 3);
  EXPECT_EQ(g.ToString(), G("234").ToString());
}

// A gap between equal blocks is no link, in a row or in a column. The last two boards put the only
// pair at the far right and at the very top, so a scan that stops short of an edge fails.
TEST(BoardHasGroupOfTwo, TableOfBoards) {
  struct Case {
    const char* board;
    bool expected;
  };
  const Case cases[] = {
      {"", false},
      {"3", false},
      {"33", true},
      {"3\n3", true},
      {"01\n10", false},
      {"0.0", false},
      {"0\n.\n0", false},
      {"1234\n2341\n3412", false},
      {"1234\n2341\n3442", true},
      {"........00", true},
      {"0\n0\n.\n.\n.\n.\n.\n.\n.\n.", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(board::HasGroupOfTwo(G(c.board)), c.expected) << c.board;
  }

  // The only pair goes; the board is over.
  Grid g =
      G("12\n"
        "33");
  EXPECT_TRUE(board::HasGroupOfTwo(g));
  // Popping the 3s lets the 1 and the 2 fall side by side, two blocks with no match.
  ASSERT_EQ(board::Pop(g, 0, 0), 2);
  EXPECT_FALSE(board::HasGroupOfTwo(g));
  EXPECT_EQ(board::CountBlocks(g), 2);
}

// Against the counting form of the test (groups == blocks means every group is a single).
TEST(BoardHasGroupOfTwo, AgreesWithGroupCountOnRandomBoards) {
  std::mt19937 rng(2024);
  int finished = 0;
  for (int round = 0; round < 400; ++round) {
    // From full boards down to a few scattered blocks, so both outcomes come up.
    Grid g = RandomFullGrid(rng, 2 + round % 4);
    // Ranges from 5 to 100; at 100 no cell is cleared below, because rng() % 100 is at most 99.
    const unsigned keepPercent = 5 + round % 96;
    for (int x = 0; x < board::WIDTH; ++x) {
      for (int y = 0; y < board::HEIGHT; ++y) {
        if (rng() % 100 >= keepPercent) g.Set(x, y, board::kEmpty);
      }
    }
    bool visited[board::WIDTH][board::HEIGHT] = {};
    int groups = 0;
    board::Group group;
    for (int x = 0; x < board::WIDTH; ++x) {
      for (int y = 0; y < board::HEIGHT; ++y) {
        // Each group is counted once, at its first cell in scan order, since the loop below marks
        // all of its cells.
        if (visited[x][y] || g.IsEmpty(x, y)) continue;
        ++groups;
        board::FindGroup(g, x, y, group);
        for (Cell c : group) visited[c.x][c.y] = true;
      }
    }
    // An empty board has 0 groups and 0 blocks and so counts as over, which agrees with
    // HasGroupOfTwo returning false.
    const bool over = groups == board::CountBlocks(g);
    finished += over;
    ASSERT_EQ(board::HasGroupOfTwo(g), !over) << g.ToString();
  }
  EXPECT_GT(finished, 10);  // both outcomes were exercised
}

TEST(BoardScores, BlockAndGroupScores) {
  // The score is 5 times n squared, so 3 blocks give 45; zero and negative counts give 0.
  const std::pair<int, int> groups[] = {{-3, 0}, {0, 0},   {1, 5},    {2, 20},    {3, 45},
                                        {4, 80}, {5, 125}, {10, 500}, {20, 2000}, {100, 50000}};
  for (auto [n, score] : groups) EXPECT_EQ(board::ScoreByBlockCount(n), score) << n;

  // Blocks are numbered from 0 and block i is worth 10i + 5. The first three give 5 + 15 + 25 =
  // 45, the group score for 3, and the loop checks this for every possible group size.
  EXPECT_EQ(board::BlockScore(0), 5);
  EXPECT_EQ(board::BlockScore(1), 15);
  EXPECT_EQ(board::BlockScore(-1), 0);
  int sum = 0;
  for (int n = 1; n <= board::kCellCount; ++n) {
    sum += board::BlockScore(n - 1);
    ASSERT_EQ(board::ScoreByBlockCount(n), sum) << n;
  }

  // The last count that fits: 5 times 20724 squared is 2147420880, while 20725 would give
  // 2147628125, above INT32_MAX, so the score stays at that limit.
  EXPECT_EQ(board::ScoreByBlockCount(20724), 2147420880);
  EXPECT_EQ(board::ScoreByBlockCount(20725), INT32_MAX);
  EXPECT_EQ(board::ScoreByBlockCount(INT_MAX), INT32_MAX);
  // Ten times 214748364 plus 5 still fits in 32 bits; the next index would pass the limit.
  EXPECT_EQ(board::BlockScore(214748364), 2147483645);
  EXPECT_EQ(board::BlockScore(214748365), INT32_MAX);
  EXPECT_EQ(board::BlockScore(INT_MAX), INT32_MAX);
}

TEST(BoardScores, BonusTableAndCountDown) {
  // The entries follow 2000 - 20r², for example 2000 - 180 = 1820 for 3 blocks left, and reach 0
  // at 10.
  const int table[] = {2000, 1980, 1920, 1820, 1680, 1500, 1280, 1020, 720, 380, 0};
  for (int r = 0; r <= 10; ++r) EXPECT_EQ(board::BonusScore(r), table[r]) << r;
  // 46341 is the smallest number whose square does not fit in a 32-bit int, so squaring before
  // checking the range would go wrong from there on.
  for (int r : {11, 15, 100, 46341, INT_MAX}) EXPECT_EQ(board::BonusScore(r), 0) << r;

  // The count-down (minus 40k - 20 after the k-th block, never below 0) passes through the
  // same values, so the bonus on offer after k blocks is BonusScore(k).
  int bonus = 2000;
  for (int k = 1; k <= 15; ++k) {
    // The first steps are 2000 - 20 = 1980 and 1980 - 60 = 1920. At k = 11 the sum would be -420,
    // and max holds it at 0.
    bonus = std::max(0, bonus - 40 * k + 20);
    EXPECT_EQ(bonus, board::BonusScore(k)) << k;
  }
}

TEST(BoardScores, TargetScores) {
  // Targets rise by 2000 up to stage 4 and by 3000 from then on, so from stage 5 they equal 3000
  // times the stage minus 5000: stage 10 gives 25000.
  const std::pair<int, int> targets[] = {{1, 1000},  {2, 3000},  {3, 5000},  {4, 7000},
                                         {5, 10000}, {6, 13000}, {7, 16000}, {10, 25000}};
  for (auto [stage, target] : targets) EXPECT_EQ(board::getTargetScore(stage), target) << stage;
  for (int stage = 5; stage < 1000; ++stage) {
    ASSERT_EQ(board::getTargetScore(stage + 1) - board::getTargetScore(stage), 3000) << stage;
  }
  // Never a negative or wrapped target.
  EXPECT_EQ(board::getTargetScore(0), 1000);
  // Stages below 1 get the target of stage 1.
  EXPECT_EQ(board::getTargetScore(INT_MIN), 1000);
  // 3000 times 715829 minus 5000 is 2147482000. One stage more would be 2147485000, past
  // INT32_MAX, so the target stops there.
  EXPECT_EQ(board::getTargetScore(715829), 2147482000);
  EXPECT_EQ(board::getTargetScore(715830), INT32_MAX);
  EXPECT_EQ(board::getTargetScore(INT_MAX), INT32_MAX);
}

}  // namespace
