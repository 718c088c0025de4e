// Moves in the explorer's tallest trees, as the page makes them through the
// module's calls: n descending keys m{n}, ..., m00001 (five digits) make a
// tree of about n²/4 nodes over n/2 levels, whose every insertion splits a
// node at each level. One move is the call that goes to the step (taking
// steps back or making them again, and the step shown made once more,
// watched) and the state the page reads after it, with one part of its
// frames: Back by an insertion from the last step and Forward again, and a
// jump to the middle and back to the end, and each move of that jump
// alone. And the last insertion of a build of such keys, shown, with what
// the page reads of it: with the whole view of the tree in it, or with that
// view made in parts before it, as the page makes it. And Back and Forward
// in a tree of one repeated key.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "web/ExplorerApi.h"

namespace {

// Adds key m{i} (five digits) with `i`, shown by explorer_insert when
// `shown`, else by explorer_append.
void AddDescending(int32_t i, bool shown) {
  std::array<char, 16> key{};
  std::snprintf(key.data(), key.size(), "m%05d", static_cast<int>(i));
  const auto length = static_cast<int32_t>(std::strlen(key.data()));
  benchmark::DoNotOptimize(shown ? explorer_insert(key.data(), length, i)
                                 : explorer_append(key.data(), length, i));
}

// Reads what the page reads of the step shown after a move or a build: the
// state and the part of the frames that holds the first one.
void ReadShown() {
  benchmark::DoNotOptimize(explorer_state());
  benchmark::DoNotOptimize(explorer_frames_at(0));
  explorer_state_read();
}

// Builds the tree of `count` descending keys, the last insertion shown, and
// reads its state, as the page does after an address.
void BuildDescending(int32_t count) {
  explorer_reset(0);
  for (int32_t i = count; i >= 1; --i) {
    AddDescending(i, i == 1);
  }
  benchmark::DoNotOptimize(explorer_state());
  explorer_state_read();
}

// Goes to `step` and reads what a move reads: the state and one part of
// the step's frames.
void MoveTo(int32_t step) {
  benchmark::DoNotOptimize(explorer_go_to(step));
  ReadShown();
}

// Each iteration moves from the last step to `away` and back to the last,
// two moves.
void BM_MovesInDescendingKeys(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  const auto away = static_cast<int32_t>(state.range(1) == 0 ? count - 1 : count / 2);
  BuildDescending(count);
  for (auto _ : state) {
    MoveTo(away);
    MoveTo(count);
  }
  state.SetItemsProcessed(2 * state.iterations());
  state.SetLabel(state.range(1) == 0 ? "back by an insertion and forward"
                                     : "jump to the middle and back");
}

BENCHMARK(BM_MovesInDescendingKeys)
    ->ArgNames({"keys", "jump"})
    ->Args({400, 0})
    ->Args({1600, 0})
    ->Args({1600, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Goes to `step` as the page makes a jump: toward it, the whole view of the
// tree in parts if it waits, then the step shown and read. With
// `towardAlone`, only the call that goes toward it is timed.
void JumpInParts(benchmark::State& state, int32_t step, bool towardAlone) {
  const int32_t views = explorer_go_toward(step);
  if (towardAlone) {
    state.PauseTiming();
  }
  for (int32_t part = views; part == 0; part = explorer_view_part()) {
  }
  MoveTo(step);
  if (towardAlone) {
    state.ResumeTiming();
  }
}

// One move of the jump alone: each iteration goes from the last step to
// the middle (`back` 0), or from the middle to the last step (`back` 1),
// the move the other way between iterations not timed; in one call
// (`parts` 0), as the page makes it with the whole view in parts (1), or
// that making's call toward the step alone (2), the steps taken back or
// made again.
void BM_JumpInDescendingKeys(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  const bool back = state.range(1) != 0;
  const auto parts = state.range(2);
  const int32_t from = back ? count / 2 : count;
  const int32_t to = back ? count : count / 2;
  BuildDescending(count);
  for (auto _ : state) {
    state.PauseTiming();
    MoveTo(from);
    state.ResumeTiming();
    if (parts == 0) {
      MoveTo(to);
    } else {
      JumpInParts(state, to, parts == 2);
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(
      std::string(back ? "from the middle back to the end" : "from the end to the middle") +
      (parts == 0   ? ""
       : parts == 1 ? ", the view in parts"
                    : ", toward it alone"));
}

BENCHMARK(BM_JumpInDescendingKeys)
    ->ArgNames({"keys", "back", "parts"})
    ->Args({1600, 0, 0})
    ->Args({1600, 1, 0})
    ->Args({1600, 1, 1})
    ->Args({1600, 1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Each iteration makes the last insertion of a build of `count` descending
// keys, shown, and reads what the page reads of it; the build of the ones
// before, appended, is not timed.
void BM_LastInsertionOfDescendingKeys(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    explorer_reset(0);
    for (int32_t i = count; i >= 2; --i) {
      AddDescending(i, false);
    }
    state.ResumeTiming();
    AddDescending(1, true);
    ReadShown();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_LastInsertionOfDescendingKeys)
    ->ArgNames({"keys"})
    ->Arg(400)
    ->Arg(1600)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same, as the page makes it: the whole view of the tree after the
// appended keys made in parts (explorer_view_part) before the last
// insertion, untimed, of which the counters give the longest and their
// number; the last insertion then views nothing whole.
void BM_LastInsertionAfterViewParts(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  double longest = 0;
  double parts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    explorer_reset(0);
    for (int32_t i = count; i >= 2; --i) {
      AddDescending(i, false);
    }
    parts = 0;
    for (int32_t whole = 0; whole == 0; ++parts) {
      const auto began = std::chrono::steady_clock::now();
      whole = explorer_view_part();
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - began;
      longest = std::max(longest, took.count());
    }
    state.ResumeTiming();
    AddDescending(1, true);
    ReadShown();
  }
  state.counters["longest_part_ms"] = longest;
  state.counters["parts"] = parts;
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_LastInsertionAfterViewParts)
    ->ArgNames({"keys"})
    ->Arg(1600)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Each iteration moves Back by an insertion and Forward again in the tree
// of `count` records of one repeated key, appended, the last shown: about
// n²/4 nodes over n/2 levels too, where each picture of a step has as many
// nodes a split made and nothing links in yet as the step made splits.
void BM_MovesInOneRepeatedKey(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  explorer_reset(0);
  for (int32_t i = 1; i <= count; ++i) {
    benchmark::DoNotOptimize(i == count ? explorer_insert("same", 4, i)
                                        : explorer_append("same", 4, i));
  }
  benchmark::DoNotOptimize(explorer_state());
  explorer_state_read();
  for (auto _ : state) {
    MoveTo(count - 1);
    MoveTo(count);
  }
  state.SetItemsProcessed(2 * state.iterations());
  state.SetLabel("back by an insertion and forward");
}

BENCHMARK(BM_MovesInOneRepeatedKey)
    ->ArgNames({"records"})
    ->Arg(500)
    ->Arg(2035)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
