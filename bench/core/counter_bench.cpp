// Speed of the manuscript count on a full document and on 64 MiB in memory (prose in long lines,
// ASCII, and short lines as writers keep them); x_memcpy, on 64 MiB, is the share of memcpy's
// bandwidth in this process (goal 0.5 or more).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/convert/pair_transform.h"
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

// The two bytes of the JIS X 0208 character at row, column (0x21-0x7E each) in code page 932.
std::string JisToSjis(int row, int column) {
  uint8_t lead = static_cast<uint8_t>(row | 0x80), trail = static_cast<uint8_t>(column | 0x80);  // EUC-JP
  wrenna::convert::EucPairToSjis(lead, trail);
  return {static_cast<char>(lead), static_cast<char>(trail)};
}

// Japanese prose as writers' files hold it: lines of 10 to 30 characters, CR LF, drawn at random
// (the same each run) from hiragana, kanji, katakana, punctuation (mostly the default kinsoku
// characters), ASCII and a little half-width katakana; 4 MiB of it, repeated.
std::string ShortLines(size_t size) {
  std::vector<std::string> hiragana, kanji, katakana, ascii, halfKana;
  for (int c = 0x21; c <= 0x73; ++c) hiragana.push_back(JisToSjis(0x24, c));
  for (int r = 0x30; r <= 0x4E; ++r) {
    for (int c = 0x21; c <= 0x7E; ++c) kanji.push_back(JisToSjis(r, c));
  }
  for (int c = 0x21; c <= 0x76; ++c) katakana.push_back(JisToSjis(0x25, c));
  const std::vector<std::string> punctuation = {"\x81\x41", "\x81\x42", "\x81u", "\x81v",    "\x81w",
                                                "\x81x",    "\x81i",    "\x81j", "\x81\x45", "\x81\x5B"};
  for (char c : std::string("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ .,")) ascii.push_back({c});
  for (int b = 0xB1; b <= 0xDD; ++b) halfKana.push_back({static_cast<char>(b)});
  const std::pair<const std::vector<std::string>*, int> pools[] = {{&hiragana, 40},   {&kanji, 35}, {&katakana, 7},
                                                                   {&punctuation, 8}, {&ascii, 9},  {&halfKana, 1}};
  std::vector<const std::vector<std::string>*> weighted;
  for (const auto& [pool, weight] : pools) weighted.insert(weighted.end(), weight, pool);
  std::mt19937 random(16);
  const auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
  std::string lines;  // 4 MiB of lines, repeated
  while (lines.size() < std::min<size_t>(size, 4u << 20)) {
    for (size_t n = 10 + pick(21); n > 0; --n) {
      const std::vector<std::string>& pool = *weighted[pick(weighted.size())];
      lines += pool[pick(pool.size())];
    }
    lines += "\r\n";
  }
  std::string text;
  text.reserve(size + lines.size());
  while (text.size() < size) text += lines;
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
void BM_CountShortLines64MiB(benchmark::State& state) { CountWhole(state, ShortLines(64u << 20)); }

// The same with the kernel of one width (the count takes the widest the processor runs well).
enum class Text { kProse, kAscii, kShortLines };
std::string TextOf(Text text) {
  switch (text) {
    case Text::kProse: return Prose(64u << 20);
    case Text::kAscii: return Ascii(64u << 20);
    case Text::kShortLines: break;
  }
  return ShortLines(64u << 20);
}

void BM_CountWithKernel(benchmark::State& state, CountScan scan, Text text) {
  if (!wrenna::counter::UseCountScan(scan)) {
    state.SkipWithError("this processor has no such kernel");
    return;
  }
  CountWhole(state, TextOf(text));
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
BENCHMARK(BM_CountShortLines64MiB)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, Prose_avx512, CountScan::kAvx512Blocks, Text::kProse)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, Prose_avx2, CountScan::kAvx2Blocks, Text::kProse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, Prose_sse2, CountScan::kSse2Blocks, Text::kProse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, Ascii_avx512, CountScan::kAvx512Blocks, Text::kAscii)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, Ascii_avx2, CountScan::kAvx2Blocks, Text::kAscii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, Ascii_sse2, CountScan::kSse2Blocks, Text::kAscii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, ShortLines_avx512, CountScan::kAvx512Blocks, Text::kShortLines)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, ShortLines_avx2, CountScan::kAvx2Blocks, Text::kShortLines)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountWithKernel, ShortLines_sse2, CountScan::kSse2Blocks, Text::kShortLines)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountProse64MiBInPieces)->Unit(benchmark::kMillisecond);
