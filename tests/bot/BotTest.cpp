/*
 * Checks the board-playing bot without the game around it, on boards written as text or drawn from
 * fixed seeds. Most tests run one loop: ask the player for a move, pop that cell's group on a
 * local grid, and repeat until no move comes back. What the bot or its group list reports is then
 * compared with a result worked out separately through the board functions. The later tests let
 * the run helpers play whole boards and chains of stages, and check the points, bonus and targets
 * they record.
 */
#include "board/search/Bot.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/search/GroupList.h"
#include "tools/bot/BoardRun.h"
#include "tools/bot/ClassicRun.h"

namespace {

using board::Cell;
using board::Grid;

// Rows are read from the top down, separated by slashes, and may be short or missing: "01/1" gives
// three blocks. Text that doesn't parse fails the test but still yields an empty grid, so the
// caller can go on.
Grid G(const char* text) {
  std::optional<Grid> g = Grid::Parse(text);
  EXPECT_TRUE(g.has_value()) << text;
  return g.value_or(Grid());
}

// The same seed gives the same board. With holes, 30 cells are drawn and emptied; a cell may be
// drawn twice, so there can be fewer than 30 holes. Nothing falls afterwards, so blocks may hang
// over empty cells.
Grid Random(uint64_t seed, bool holes = false) {
  bot::Rng rng(seed);
  Grid g = bot::BoardRun::RandomGrid(rng);
  if (holes) {
    for (int i = 0; i < 30; ++i) g.Set(rng.Below(10), rng.Below(10), board::kEmpty);
  }
  return g;
}

int GroupAt(const Grid& g, Cell c) {
  board::Group group;
  return board::FindGroup(g, c.x, c.y, group);
}

// The budget keeps its default; tests that need a limit set it on the returned options.
bot::BotOptions Options(bot::Strategy s, int level = 1, uint64_t seed = 7) {
  bot::BotOptions o;
  o.strategy = s;
  o.level = level;
  o.seed = seed;
  return o;
}

// Boards with no group of two: nothing to play.
const char* const kOver[] = {"", "0", "01/10", "0101010101/1010101010/0101010101/1010101010"};

TEST(BotGroupList, ListsEveryGroupOfTwoOnceWithItsSizeAndColour) {
  std::vector<Grid> boards;
  for (uint64_t s = 1; s <= 20; ++s) boards.push_back(Random(s, s % 2 == 0));
  boards.push_back(
      G("0000000000/0000000000/0000000000/0000000000/0000000000/"
        "0000000000/0000000000/0000000000/0000000000/0000000000"));
  for (const char* over : kOver) boards.push_back(G(over));
  for (const Grid& g : boards) {
    bot::GroupList list;
    list.Collect(g);
    // Independently: the distinct groups of two or more, each as its set of cells.
    std::set<std::set<std::pair<int, int>>> expected;
    // The search starts from every cell, so a group of three is found three times; the outer set
    // keeps it once because its cells are the same each time.
    for (int x = 0; x < board::WIDTH; ++x) {
      for (int y = 0; y < board::HEIGHT; ++y) {
        board::Group group;
        if (board::FindGroup(g, x, y, group) < 2) continue;
        std::set<std::pair<int, int>> cells;
        for (const Cell& c : group) cells.insert({c.x, c.y});
        expected.insert(cells);
      }
    }
    std::set<std::set<std::pair<int, int>>> listed;
    for (const bot::GroupInfo& info : list) {
      board::Group group;
      ASSERT_EQ(board::FindGroup(g, info.cell.x, info.cell.y, group), info.size) << g.ToString();
      EXPECT_EQ(g.At(info.cell.x, info.cell.y), info.color);
      std::set<std::pair<int, int>> cells;
      for (const Cell& c : group) cells.insert({c.x, c.y});
      listed.insert(cells);
    }
    // Two entries that name different cells of one group produce the same cell set, so a repeat
    // makes the list longer than the set.
    EXPECT_EQ(static_cast<size_t>(list.size), listed.size()) << "a group listed twice\n"
                                                             << g.ToString();
    EXPECT_EQ(listed, expected) << g.ToString();
  }
}

TEST(BotStrategies, EveryStrategyTapsAGroupOfTwoOrNothing) {
  for (const auto& [strategy, level] :
       std::vector<std::pair<bot::Strategy, int>>{{bot::Strategy::Random, 1},
                                                  {bot::Strategy::Greedy, 1},
                                                  {bot::Strategy::Search, 1},
                                                  {bot::Strategy::Search, 2}}) {
    bot::BotOptions o = Options(strategy, level);
    o.budget.pops = 20000;  // keeps level 2 quick here
    // One player serves all the boards of a strategy, so anything it keeps from one board must not
    // spoil its choice on the next.
    bot::Bot player(o);
    for (uint64_t s = 1; s <= 4; ++s) {
      Grid g = Random(s, s == 4);
      // Each pop takes at least two of at most 100 blocks, so a board ends within 50 turns.
      while (const std::optional<Cell> move = player.ChooseMove(g)) {
        ASSERT_GE(GroupAt(g, *move), 2) << bot::Bot::StrategyName(strategy) << "\n" << g.ToString();
        board::Pop(g, move->x, move->y);
      }
      EXPECT_FALSE(board::HasGroupOfTwo(g)) << "stopped before the board ended";
    }
    for (const char* over : kOver) {
      EXPECT_FALSE(player.ChooseMove(G(over)).has_value()) << over;
    }
  }
}

TEST(BotStrategies, GreedyTakesTheLargestGroup) {
  for (uint64_t s = 1; s <= 30; ++s) {
    const Grid g = Random(s, s % 3 == 0);
    bot::GroupList list;
    list.Collect(g);
    int largest = 0;
    for (const bot::GroupInfo& info : list) largest = std::max(largest, info.size);
    bot::Bot greedy(Options(bot::Strategy::Greedy));
    const std::optional<Cell> move = greedy.ChooseMove(g);
    ASSERT_TRUE(move.has_value());
    // Sizes are compared, not cells, because several groups may tie for the largest.
    EXPECT_EQ(GroupAt(g, *move), largest) << g.ToString();
  }
}

// The grid is taken by value and the player is built anew, so repeated calls start from the same
// board and the same seed.
std::vector<std::pair<int, int>> Moves(const bot::BotOptions& o, Grid g) {
  bot::Bot player(o);
  std::vector<std::pair<int, int>> moves;
  while (const std::optional<Cell> move = player.ChooseMove(g)) {
    moves.emplace_back(move->x, move->y);
    board::Pop(g, move->x, move->y);
  }
  return moves;
}

TEST(BotStrategies, TheSameSeedPlaysTheSameGame) {
  for (const auto& [strategy, level] : std::vector<std::pair<bot::Strategy, int>>{
           {bot::Strategy::Random, 1}, {bot::Strategy::Search, 1}, {bot::Strategy::Search, 2}}) {
    bot::BotOptions o = Options(strategy, level, 42);
    o.budget.pops = 30000;
    const Grid g = Random(9);
    const auto first = Moves(o, g);
    EXPECT_EQ(Moves(o, g), first) << bot::Bot::StrategyName(strategy) << " level " << level;
    o.seed = 43;
    EXPECT_NE(Moves(o, g), first) << "another seed plays alike";
  }
}

TEST(BotSearch, TheBoardGivesAtLeastWhatTheFirstMoveExpected) {
  // The search keeps the best line it has found: later moves can only improve on it.
  for (int level : {1, 2}) {
    for (uint64_t s = 1; s <= (level == 1 ? 10u : 2u); ++s) {
      bot::Bot player(Options(bot::Strategy::Search, level, s));
      Grid g = Random(100 + s);
      std::optional<Cell> move = player.ChooseMove(g);
      ASSERT_TRUE(move.has_value());
      // Kept before the loop asks for more moves, since the check is about the first forecast.
      const int expected = player.expected();
      int points = 0;
      // The move already chosen is played first; a new one is asked for only after its pop.
      for (; move; move = player.ChooseMove(g)) {
        points += board::ScoreByBlockCount(board::Pop(g, move->x, move->y));
      }
      const int total = points + board::BonusScore(board::CountBlocks(g));
      EXPECT_GE(total, expected) << "level " << level << " board " << s;
    }
  }
}

TEST(BotSearch, SearchOutscoresGreedyAndLevelTwoOutscoresLevelOne) {
  // Each strategy plays the same six boards, seeds 500 to 505, so a difference in the means comes
  // from the play and not from luck with the boards.
  const auto mean = [](bot::BotOptions o, int boards) {
    bot::Bot player(o);
    double sum = 0;
    for (int i = 0; i < boards; ++i) sum += bot::BoardRun::Play(Random(500 + i), player).total();
    return sum / boards;
  };
  const double greedy = mean(Options(bot::Strategy::Greedy), 6);
  const double search1 = mean(Options(bot::Strategy::Search, 1), 6);
  const double search2 = mean(Options(bot::Strategy::Search, 2), 6);
  EXPECT_GT(search1, greedy * 2) << greedy << " " << search1;
  EXPECT_GT(search2, search1) << search1 << " " << search2;
}

TEST(BotSearch, ABudgetBoundsTheWorkOfAMove) {
  const Grid g = Random(3);
  bot::Bot open(Options(bot::Strategy::Search, 2));
  ASSERT_TRUE(open.ChooseMove(g).has_value());
  bot::BotOptions o = Options(bot::Strategy::Search, 2);
  o.budget.pops = 2000;
  bot::Bot bounded(o);
  const std::optional<Cell> move = bounded.ChooseMove(g);
  ASSERT_TRUE(move.has_value());
  EXPECT_GE(GroupAt(g, *move), 2);
  // Past the budget, the moves not yet judged get one play-out each (at most 50 pops).
  bot::GroupList list;
  list.Collect(g);
  // With 30 groups, for example, the limit is 2000 + 50 * 31 = 3550 pops.
  EXPECT_LE(bounded.lastPops(), 2000 + 50 * (list.size + 1));
  // Shows that the budget really cut the work: if the bounded bot used 2000 pops, the open one
  // must have used more than 40000.
  EXPECT_GT(open.lastPops(), 20 * bounded.lastPops());
}

TEST(BotBoardRun, PointsBonusAndTheBoardsEnd) {
  bot::Bot greedy(Options(bot::Strategy::Greedy));
  // One colour: a single pop of 100 and a cleared board.
  const bot::BoardRun all = bot::BoardRun::Play(
      G("0000000000/0000000000/0000000000/0000000000/0000000000/0000000000/0000000000/"
        "0000000000/0000000000/0000000000"),
      greedy);
  // The scores in this test fit five times the square of the group size: 5 * 100 * 100 here, 5 * 3
  // * 3 = 45 below.
  EXPECT_EQ(all.points, 50000);
  EXPECT_EQ(all.bonus, 2000);
  EXPECT_EQ(all.moves, 1);
  EXPECT_TRUE(all.cleared());
  // Over from the start: three blocks left are worth 1,820.
  const bot::BoardRun over = bot::BoardRun::Play(G("01/1"), greedy);
  // The two 1s touch only at a corner, so they form no group and the total is the bonus alone.
  EXPECT_EQ(over.moves, 0);
  EXPECT_EQ(over.remaining, 3);
  EXPECT_EQ(over.total(), 1820);
  // Two pops: the 1s (3 blocks, 45), then the 0s fall together (3 blocks, 45); none left.
  const bot::BoardRun two = bot::BoardRun::Play(G("0/1/1/1/00"), greedy);
  // The order matters: greedy takes the three 1s before the pair of 0s, and the top 0 then lands
  // on that pair. Popping the pair first would strand a single 0.
  EXPECT_EQ(two.moves, 2);
  EXPECT_EQ(two.points, 90);
  EXPECT_EQ(two.bonus, 2000);
}

TEST(BotClassicRun, StagesCarryTheScoreAndAMissedTargetEndsTheRun) {
  for (uint64_t seed = 1; seed <= 5; ++seed) {
    bot::Bot player(Options(bot::Strategy::Random, 1, seed));
    bot::Rng boards(seed);
    const bot::ClassicRun run = bot::ClassicRun::Play(player, boards);
    ASSERT_FALSE(run.stages.empty());
    int score = 0;
    for (size_t i = 0; i < run.stages.size(); ++i) {
      const bot::ClassicRun::Stage& s = run.stages[i];
      EXPECT_EQ(s.stage, static_cast<int>(i) + 1);
      EXPECT_EQ(s.target, board::getTargetScore(s.stage));
      EXPECT_EQ(s.scoreBefore, score);
      score += s.board.total();
      EXPECT_EQ(s.cleared, score >= s.target);
      // With three stages, the first two must be cleared and the third missed. This relies on the
      // random player failing before the cap, as a capped run would end on a cleared stage.
      EXPECT_EQ(s.cleared, i + 1 < run.stages.size()) << "only the last stage is missed";
    }
    EXPECT_EQ(run.score, score);
    EXPECT_FALSE(run.capped(bot::ClassicRun::kMaxStages));
  }
  // A strong player stops at the cap.
  bot::Bot search(Options(bot::Strategy::Search, 1));
  bot::Rng boards(1);
  const bot::ClassicRun run = bot::ClassicRun::Play(search, boards, 4);
  EXPECT_EQ(run.stageReached(), 4);
  // Equal to the stage reached, because the cap and not a missed target ended the run.
  EXPECT_EQ(run.stagesCleared(), 4);
  EXPECT_TRUE(run.capped(4));
}

}  // namespace
