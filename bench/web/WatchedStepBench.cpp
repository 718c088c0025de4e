// The making of one watched step, as the explorer makes the step it shows:
// the insertion once more with its every sub-step's frame, sentence and
// picture recorded. The tallest trees make the most: n descending keys
// m{n}, ..., m00001 (five digits) give about n/2 levels, and the last
// insertion splits a node at each level, each climb descending again from
// Root. Each iteration goes one step back (not timed) and makes the last
// step again, watched.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>

#include "tree/AnsiString.h"
#include "web/Explorer.h"

namespace {

using vornal::AnsiString;
using vornal::Explorer;

AnsiString DescendingKey(int32_t i) {
  std::array<char, 16> key{};
  std::snprintf(key.data(), key.size(), "m%05d", static_cast<int>(i));
  return AnsiString(key.data());
}

void BM_WatchedStepInDescendingKeys(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  Explorer explorer(Explorer::Start::kEmpty);
  for (int32_t i = count; i > 1; --i) {
    explorer.InsertUnwatched(DescendingKey(i), i);
  }
  explorer.Insert(DescendingKey(1), 1);
  const std::size_t last = explorer.Step();
  for (auto _ : state) {
    state.PauseTiming();
    explorer.GoTo(last - 1);
    state.ResumeTiming();
    explorer.GoTo(last);
    benchmark::DoNotOptimize(explorer.Frames().size());
  }
  state.counters["frames"] = static_cast<double>(explorer.Frames().size());
  state.counters["pictures"] = static_cast<double>(explorer.Pictures().size());
}

// The same insertion made unwatched, in place of the last step: what the
// tree's own work and the keeping of its undo take, the floor of the above.
void BM_UnwatchedStepInDescendingKeys(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  Explorer explorer(Explorer::Start::kEmpty);
  for (int32_t i = count; i >= 1; --i) {
    explorer.InsertUnwatched(DescendingKey(i), i);
  }
  const std::size_t last = explorer.Step();
  for (auto _ : state) {
    state.PauseTiming();
    explorer.GoTo(last - 1);
    state.ResumeTiming();
    explorer.InsertUnwatched(DescendingKey(1), 1);
  }
}

BENCHMARK(BM_UnwatchedStepInDescendingKeys)
    ->ArgName("keys")
    ->Arg(400)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_WatchedStepInDescendingKeys)
    ->ArgName("keys")
    ->Arg(400)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
