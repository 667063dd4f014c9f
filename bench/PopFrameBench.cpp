// One headless frame of the real play scene at the busiest moment of a 20-block pop: bursts,
// 20 score numbers in flight, the total, the praise and its particles, falls and tweens.
// Goal: 30 µs or less per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "play/Main.h"
#include "tools/driver/Driver.h"

namespace {

// A 4 × 5 block of colour 0 in the top left corner; elsewhere no two neighbours match.
std::string Board() {
  std::string rows;
  for (int row = 0; row < 10; ++row) {
    const int y = 9 - row;
    if (row) rows += '/';
    for (int x = 0; x < 10; ++x) {
      rows += x < 4 && y >= 5 ? '0' : static_cast<char>('1' + (x + y) % 2);
    }
  }
  return rows;
}

// The play scene with the board set and the group's second tap queued.
std::unique_ptr<driver::Driver> StartPop() {
  auto d = std::make_unique<driver::Driver>(content::GameOptions{});
  d->Handle("mode onestage");
  d->Handle("load 1");
  d->Handle("seconds 2");
  d->Handle("board " + Board());
  d->Handle("tap 0 9");
  d->Handle("frames 1");
  d->Handle("tap 0 9");
  return d;
}

int ParticlesAlive() {
  std::vector<eng::ParticleSystem*> systems;
  for (eng::GameObject* r : eng::World::Get().Roots()) r->GetComponentsInChildren(systems, true);
  int n = 0;
  for (const eng::ParticleSystem* ps : systems) n += static_cast<int>(ps->particles().size());
  return n;
}

// The frame after the tap that takes longest: the median of a few runs per frame.
int BusiestFrame() {
  constexpr int kFrames = 200, kRuns = 7;
  std::vector<std::vector<double>> times(kFrames);
  for (int run = 0; run < kRuns; ++run) {
    auto d = StartPop();
    for (int f = 0; f < kFrames; ++f) {
      const auto t0 = std::chrono::steady_clock::now();
      d->RunFrames(1);
      times[f].push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  int best = 0;
  double bestTime = -1;
  for (int f = 0; f < kFrames; ++f) {
    std::sort(times[f].begin(), times[f].end());
    const double median = times[f][kRuns / 2];
    if (median > bestTime) {
      bestTime = median;
      best = f;
    }
  }
  return best;
}

// The frame in which the praise appears: bursts, 20 numbers in flight, the total, the
// praise picture and its particle effect all at once.
int PraiseFrame() {
  auto d = StartPop();
  for (int f = 0; f < 200; ++f) {
    d->RunFrames(1);
    const Main* m = Main::Current();
    if (m && m->content().extraPopImageGo && m->content().extraPopImageGo->activeSelf()) return f;
  }
  return -1;
}

// Times frame `at` (counted from the pop's tap) of a fresh game per iteration. The machine
// may be shared: the median and the minimum are reported beside the mean.
void TimeFrame(benchmark::State& state, int at) {
  std::vector<double> times;
  std::unique_ptr<driver::Driver> d;
  for (auto _ : state) {
    d.reset();
    d = StartPop();
    d->RunFrames(at);
    const auto t0 = std::chrono::steady_clock::now();
    d->RunFrames(1);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    times.push_back(s);
  }
  std::sort(times.begin(), times.end());
  state.counters["frame"] = at;
  state.counters["median_us"] = times[times.size() / 2] * 1e6;
  state.counters["min_us"] = times.front() * 1e6;
  state.counters["objects"] = static_cast<double>(eng::World::Get().ObjectCount());
  state.counters["particles"] = ParticlesAlive();
  state.counters["tweens"] = eng::Tweens::ActiveCount();
  d.reset();
}

void BM_PopTapFrame(benchmark::State& state) { TimeFrame(state, 0); }
void BM_PopPraiseFrame(benchmark::State& state) {
  static const int praise = PraiseFrame();
  TimeFrame(state, praise);
}
void BM_PopSlowestFrame(benchmark::State& state) {
  static const int slowest = BusiestFrame();
  TimeFrame(state, slowest);
}
BENCHMARK(BM_PopTapFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_PopPraiseFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_PopSlowestFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

// Every frame of the pop from the tap until the praise has gone, one after the other.
void BM_PopAllFrames(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto d = StartPop();
    state.ResumeTiming();
    d->RunFrames(200);
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
  state.counters["per_frame"] = benchmark::Counter(
      200, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_PopAllFrames)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
