#include <benchmark/benchmark.h>

#include <random>

#include "board/BoardRules.h"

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

// No two neighbours share a colour: the end test has to look at every cell.
board::Grid FinishedFull() {
  board::Grid g;
  for (int x = 0; x < board::WIDTH; ++x) {
    for (int y = 0; y < board::HEIGHT; ++y) g.Set(x, y, static_cast<int8_t>((x + 2 * y) % 5));
  }
  return g;
}

// Group search from every cell of a full random board in turn; time is per call.
void BM_FindGroup_RandomFullBoard(benchmark::State& state) {
  const board::Grid g = RandomFull(1);
  board::Group group;
  int cell = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        board::FindGroup(g, cell / board::HEIGHT, cell % board::HEIGHT, group));
    benchmark::ClobberMemory();
    if (++cell == board::kCellCount) cell = 0;
  }
  state.SetLabel("goal <= 0.3 us per call");
}
BENCHMARK(BM_FindGroup_RandomFullBoard)->Unit(benchmark::kMicrosecond);

// Worst case: one colour, the group is the whole board.
void BM_FindGroup_OneColourBoard(benchmark::State& state) {
  board::Grid g;
  for (int x = 0; x < board::WIDTH; ++x) {
    for (int y = 0; y < board::HEIGHT; ++y) g.Set(x, y, 0);
  }
  board::Group group;
  for (auto _ : state) {
    benchmark::DoNotOptimize(board::FindGroup(g, 5, 5, group));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FindGroup_OneColourBoard)->Unit(benchmark::kMicrosecond);

void BM_HasGroupOfTwo_RandomFullBoard(benchmark::State& state) {
  const board::Grid g = RandomFull(2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(board::HasGroupOfTwo(g));
    benchmark::ClobberMemory();
  }
  state.SetLabel("goal <= 3 us per call");
}
BENCHMARK(BM_HasGroupOfTwo_RandomFullBoard)->Unit(benchmark::kMicrosecond);

// Worst case: a full board with no pair left.
void BM_HasGroupOfTwo_FinishedFullBoard(benchmark::State& state) {
  const board::Grid g = FinishedFull();
  if (board::HasGroupOfTwo(g)) state.SkipWithError("fixture has a pair");
  for (auto _ : state) {
    benchmark::DoNotOptimize(board::HasGroupOfTwo(g));
    benchmark::ClobberMemory();
  }
  state.SetLabel("goal <= 3 us per call");
}
BENCHMARK(BM_HasGroupOfTwo_FinishedFullBoard)->Unit(benchmark::kMicrosecond);

// A whole pop with falls and column closing, as a bot's look-ahead does it.
void BM_Pop_RandomFullBoard(benchmark::State& state) {
  const board::Grid start = RandomFull(3);
  int cell = 0;
  for (auto _ : state) {
    board::Grid g = start;
    benchmark::DoNotOptimize(board::Pop(g, cell / board::HEIGHT, cell % board::HEIGHT));
    benchmark::ClobberMemory();
    if (++cell == board::kCellCount) cell = 0;
  }
}
BENCHMARK(BM_Pop_RandomFullBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
