// Speed of the manuscript count on a full document and on 64 MiB in memory; x_memcpy, on 64 MiB,
// is the share of memcpy's bandwidth in this process (goal 0.5 or more).
#include <benchmark/benchmark.h>

#include <string>

#include "core/counter/count.h"
#include "core/counter/texts.h"
#include "memory_baseline.h"
#include "prose.h"

namespace {

using wrenna::counter::CountManuscript;
using wrenna::counter::CountScan;
using wrenna::counter::ManuscriptCounter;
namespace texts = wrenna::counter::texts;
using wrenna::bench::Prose;

std::string Ascii(size_t size) {
  std::string text;
  const std::string line = "The quick brown fox jumps over the lazy dog, again and again.\r\n";
  while (text.size() < size) text += line;
  text.resize(size);
  return text;
}

// The count of the whole text in each iteration; with a ratio, x_memcpy beside it.
void CountWhole(benchmark::State& state, const std::string& text, wrenna::bench::MemcpyRatio* ratio) {
  for (auto _ : state) {
    auto count = CountManuscript(text.data(), text.size(), 20, texts::kKinsokuDefault);
    benchmark::DoNotOptimize(count);
    if (ratio != nullptr) ratio->Lap();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  if (ratio != nullptr) ratio->Set(static_cast<double>(state.iterations()) * text.size());
}

void CountWhole(benchmark::State& state, const std::string& text) {
  wrenna::bench::MemcpyRatio ratio(state);
  CountWhole(state, text, &ratio);
}

// A document of the editor's size, which stays in the cache: no share of memcpy's 64 MiB, whose
// copy after each of these short iterations would take the benchmark minutes.
void BM_CountDocument60000(benchmark::State& state) { CountWhole(state, Prose(60000), nullptr); }
void BM_CountProse64MiB(benchmark::State& state) { CountWhole(state, Prose(64u << 20)); }
void BM_CountAscii64MiB(benchmark::State& state) { CountWhole(state, Ascii(64u << 20)); }

// The same with the kernel of one width (the count takes the widest the processor runs well).
void BM_CountWithKernel(benchmark::State& state, CountScan scan, bool prose) {
  if (!wrenna::counter::UseCountScan(scan)) {
    state.SkipWithError("this processor has no such kernel");
    return;
  }
  CountWhole(state, prose ? Prose(64u << 20) : Ascii(64u << 20));
  wrenna::counter::UseCountScan(CountScan::kBlocks);
}

// The command-line tool's way: 1 MiB pieces of a 64 MiB stream.
void BM_CountProse64MiBInPieces(benchmark::State& state) {
  const std::string text = Prose(64u << 20);
  const size_t piece = 1u << 20;
  wrenna::bench::MemcpyRatio ratio(state);
  for (auto _ : state) {
    ManuscriptCounter counter(20, texts::kKinsokuDefault);
    for (size_t at = 0; at < text.size(); at += piece) counter.Feed(text.data() + at, piece);
    auto count = counter.Finish();
    benchmark::DoNotOptimize(count);
    ratio.Lap();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  ratio.Set(static_cast<double>(state.iterations()) * text.size());
}

}  // namespace

BENCHMARK(BM_CountDocument60000);
BENCHMARK(BM_CountProse64MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAscii64MiB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, Prose_avx512, CountScan::kAvx512Blocks, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, Prose_avx2, CountScan::kAvx2Blocks, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, Prose_sse2, CountScan::kSse2Blocks, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, Ascii_avx512, CountScan::kAvx512Blocks, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, Ascii_avx2, CountScan::kAvx2Blocks, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, Ascii_sse2, CountScan::kSse2Blocks, false)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountProse64MiBInPieces)->Unit(benchmark::kMillisecond);
