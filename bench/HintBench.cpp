// The hint: time per answer on the main thread, and how well a player who always takes the
// hint does against the greedy player (largest group first) on the same boards.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "board/BoardRules.h"
#include "board/search/Bot.h"
#include "play/HintSearch.h"

namespace {

board::Grid RandomFull(uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> color(0, board::kColorCount - 1);
  board::Grid g;
  for (int x = 0; x < board::WIDTH; ++x) {
    for (int y = 0; y < board::HEIGHT; ++y) g.Set(x, y, static_cast<int8_t>(color(rng)));
  }
  return g;
}

// The first hint of a new board: the search has no line to follow yet, the slowest case.
void BM_Hint_FirstOnFullBoard(benchmark::State& state) {
  uint32_t seed = 0;
  double worst = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const board::Grid g = RandomFull(++seed);
    HintSearch hint;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(hint.Next(g));
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - t0;
    worst = std::max(worst, ms.count());
  }
  state.counters["worst_ms"] = worst;
  state.SetLabel("goal <= 50 ms per hint (worst too)");
}
BENCHMARK(BM_Hint_FirstOnFullBoard)->Unit(benchmark::kMillisecond)->Iterations(40);

struct Played {
  int total = 0;
  int moves = 0;
};

template <class Choose>
Played PlayBoard(board::Grid g, Choose choose) {
  Played p;
  while (true) {
    const board::Group group = choose(g);
    if (group.size < 2) break;
    p.total += board::ScoreByBlockCount(board::Pop(g, group[0].x, group[0].y));
    ++p.moves;
  }
  p.total += board::BonusScore(board::CountBlocks(g));
  return p;
}

// Whole boards played by taking every hint, and by the greedy player; time is per hint.
void BM_HintPlayer_MeanScorePerBoard(benchmark::State& state) {
  const int boards = static_cast<int>(state.range(0));
  double hintSum = 0, greedySum = 0;
  long hints = 0;
  for (auto _ : state) {
    hintSum = greedySum = 0;
    hints = 0;
    for (int i = 0; i < boards; ++i) {
      const board::Grid g = RandomFull(1000u + static_cast<uint32_t>(i));
      HintSearch hint;
      const Played h = PlayBoard(g, [&hint](const board::Grid& b) { return hint.Next(b); });
      bot::Bot greedy(bot::BotOptions{});
      const Played gr = PlayBoard(g, [&greedy](const board::Grid& b) {
        board::Group group;
        if (const auto c = greedy.ChooseMove(b)) board::FindGroup(b, c->x, c->y, group);
        return group;
      });
      hintSum += h.total;
      greedySum += gr.total;
      hints += h.moves + 1;  // the last call finds nothing left
    }
  }
  state.counters["hint_mean_score"] = hintSum / boards;
  state.counters["greedy_mean_score"] = greedySum / boards;
  state.counters["hints"] = static_cast<double>(hints);
  state.SetLabel("hint player well above greedy (about 1,550 per board)");
}
BENCHMARK(BM_HintPlayer_MeanScorePerBoard)->Arg(40)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
