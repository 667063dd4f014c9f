#include <benchmark/benchmark.h>

#include <cstddef>

#include "content/Synth.h"

namespace {

constexpr const char* kGroups[] = {
    "casual title loop", "bgm",         "gamestart",         "casual menu loop", "pass_2",
    "Bubble click",      "Bubble pop",  "Bubble hit ground", "Good audio",       "Clear audio",
    "fanfare win",       "casual lose", "stageclear_1",      "tick_tock",
};

// The title music is made on the first frame that has a device: the cost a player waits for.
void BM_Synth_TitleMusic(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::SynthesizeClips("casual title loop"));
}
BENCHMARK(BM_Synth_TitleMusic)->Unit(benchmark::kMillisecond);

void BM_Synth_PlayMusic(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::SynthesizeClips("casual menu loop"));
}
BENCHMARK(BM_Synth_PlayMusic)->Unit(benchmark::kMillisecond);

// Every group once, as a session that plays them all would; reports the PCM it holds.
void BM_Synth_AllGroups(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const char* g : kGroups) {
      for (const eng::SoundClip& c : content::SynthesizeClips(g)) bytes += c.samples.size() * 2;
    }
  }
  state.counters["pcm_bytes"] = double(bytes);
}
BENCHMARK(BM_Synth_AllGroups)->Unit(benchmark::kMillisecond);

// One pop: made on the first tap.
void BM_Synth_Pop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::SynthesizeClips("Bubble pop"));
}
BENCHMARK(BM_Synth_Pop)->Unit(benchmark::kMicrosecond);

}  // namespace
