// Speed of the manuscript layout of a full document (60000 bytes of prose, 20 x 20, the default
// kinsoku set), the work of one preview repaint after an edit; goal: under 1 ms. The counter
// "goal_ratio" says how many times faster than the goal it is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "core/counter/layout.h"
#include "core/counter/texts.h"
#include "prose.h"

namespace {

namespace counter = wrenna::counter;

void BM_LayoutDocument60000(benchmark::State& state) {
  const std::string text = wrenna::bench::Prose(60000);
  counter::ManuscriptLayout layout;  // the preview keeps its layout from one change to the next
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    counter::LayOutManuscript(text.data(), text.size(), 20, 20, counter::texts::kKinsokuDefault, layout);
    benchmark::DoNotOptimize(layout);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  // The goal is 1 ms a layout: how many times faster than the goal (1 or more meets it).
  state.counters["goal_ratio"] = static_cast<double>(state.iterations()) / spent.count();
}

}  // namespace

BENCHMARK(BM_LayoutDocument60000)->Unit(benchmark::kMicrosecond);
