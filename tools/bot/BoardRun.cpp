#include "tools/bot/BoardRun.h"

#include <algorithm>
#include <chrono>

#include "board/search/Bot.h"

namespace bot {

BoardRun BoardRun::Play(board::Grid grid, Bot& bot) {
  BoardRun run;
  using Clock = std::chrono::steady_clock;
  Clock::duration thinking{};
  bot.Forget();
  while (true) {
    const Clock::time_point start = Clock::now();
    const std::optional<board::Cell> move = bot.ChooseMove(grid);
    const Clock::duration took = Clock::now() - start;
    thinking += took;
    run.slowest = std::max(run.slowest, std::chrono::duration<double>(took).count());
    if (!move) break;
    const int removed = board::Pop(grid, move->x, move->y);
    // A bot that names a cell outside every group would loop for ever.
    if (removed < 2) break;
    run.points += board::ScoreByBlockCount(removed);
    ++run.moves;
  }
  run.remaining = board::CountBlocks(grid);
  // Only a board with no group of two left earns its bonus.
  run.bonus = board::HasGroupOfTwo(grid) ? 0 : board::BonusScore(run.remaining);
  run.seconds = std::chrono::duration<double>(thinking).count();
  return run;
}

board::Grid BoardRun::RandomGrid(Rng& rng) {
  board::Grid grid;
  for (int x = 0; x < board::WIDTH; ++x) {
    for (int y = 0; y < board::HEIGHT; ++y) {
      grid.Set(x, y, static_cast<int8_t>(rng.Below(board::kColorCount)));
    }
  }
  return grid;
}

}  // namespace bot
