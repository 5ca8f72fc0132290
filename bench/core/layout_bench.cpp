// Speed of the manuscript layout of a full document (60000 bytes of prose, 20 x 20, the default
// kinsoku set), the work of one preview repaint after an edit; goal: under 1 ms. The counter
// "goal_ratio" says how many times faster than the goal it is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "core/counter/layout.h"
#include "core/counter/texts.h"

namespace {

namespace counter = wrenna::counter;

std::string Prose60000() {
  // Japanese prose in code page 932 (one paragraph of kana, kanji, the kinsoku marks), CR LF.
  const std::string paragraph =
      "\x81@\x8D\xA1\x93\xFA\x82\xCD\x92\xA9\x82\xA9\x82\xE7\x89\x4A\x82\xAA\x8D\x7E\x82\xC1\x82\xC4"
      "\x82\xA2\x82\xBD\x81\x42\x8E\x84\x82\xCD\x8C\xB4\x8D\x65\x97\x70\x8E\x86\x82\xF0\x8D\x4C\x82"
      "\xB0\x81\x41\x96\x9C\x94\x4E\x95\x4D\x82\xF0\x8E\xE8\x82\xC9\x8E\xE6\x82\xC1\x82\xBD\x81\x42"
      "\r\n\x81u\x82\xB1\x82\xEA\x82\xCD\x92\xB7\x82\xA2\x95\xA8\x8C\xEA\x82\xC9\x82\xC8\x82\xE9\x81"
      "\x76\x82\xC6\x94\xDE\x8F\x97\x82\xCD\x8C\xBE\x82\xC1\x82\xBD\x81\x42" "2026\x94\x4E\x82\xCC"
      "\xBA\xB0\xCB\xB0\x82\xF0\x88\xF9\x82\xDD\x82\xC8\x82\xAA\x82\xE7\x81\x41\r\n\r\n";
  std::string text;
  while (text.size() < 60000) text += paragraph;
  text.resize(60000);
  return text;
}

void BM_LayoutDocument60000(benchmark::State& state) {
  const std::string text = Prose60000();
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
