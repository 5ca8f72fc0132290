// Speed of the manuscript count on a full document and on 64 MiB in memory; x_memcpy is the share
// of memcpy's bandwidth in this process (goal 0.5 or more).
#include <benchmark/benchmark.h>

#include <string>

#include "core/counter/count.h"
#include "core/counter/texts.h"
#include "memory_baseline.h"

namespace {

using wrenna::counter::CountManuscript;
using wrenna::counter::ManuscriptCounter;
namespace texts = wrenna::counter::texts;

// Japanese prose in code page 932 with CR LF line ends: kana and kanji, the default kinsoku
// characters at line ends and inside lines, a few digits and half-width katakana.
const char kParagraph[] =
    "\x81@\x8D\xA1\x93\xFA\x82\xCD\x92\xA9\x82\xA9\x82\xE7\x89\x4A\x82\xAA\x8D\x7E\x82\xC1\x82\xC4"
    "\x82\xA2\x82\xBD\x81\x42\x8E\x84\x82\xCD\x8C\xB4\x8D\x65\x97\x70\x8E\x86\x82\xF0\x8D\x4C\x82"
    "\xB0\x81\x41\x96\x9C\x94\x4E\x95\x4D\x82\xF0\x8E\xE8\x82\xC9\x8E\xE6\x82\xC1\x82\xBD\x81\x42"
    "\r\n\x81u\x82\xB1\x82\xEA\x82\xCD\x92\xB7\x82\xA2\x95\xA8\x8C\xEA\x82\xC9\x82\xC8\x82\xE9\x81"
    "\x76\x82\xC6\x94\xDE\x8F\x97\x82\xCD\x8C\xBE\x82\xC1\x82\xBD\x81\x42" "2026\x94\x4E\x82\xCC"
    "\xBA\xB0\xCB\xB0\x82\xF0\x88\xF9\x82\xDD\x82\xC8\x82\xAA\x82\xE7\x81\x41\x8E\x84\x82\xBD\x82"
    "\xBF\x82\xCD\x91\xE5\x82\xAB\x82\xC8\x91\x8B\x82\xCC\x91\x4F\x82\xC5\x98\x62\x82\xB5\x91\xB1"
    "\x82\xAF\x82\xBD\x81\x42\r\n\r\n";

std::string Prose(size_t size) {
  std::string text;
  text.reserve(size + sizeof kParagraph);
  while (text.size() < size) text += kParagraph;
  text.resize(size);
  return text;
}

std::string Ascii(size_t size) {
  std::string text;
  const std::string line = "The quick brown fox jumps over the lazy dog, again and again.\r\n";
  while (text.size() < size) text += line;
  text.resize(size);
  return text;
}

void CountWhole(benchmark::State& state, const std::string& text) {
  wrenna::bench::MemcpyRatio ratio(state);
  for (auto _ : state) {
    auto count = CountManuscript(text.data(), text.size(), 20, texts::kKinsokuDefault);
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  ratio.Set(static_cast<double>(state.iterations()) * text.size());
}

void BM_CountDocument60000(benchmark::State& state) { CountWhole(state, Prose(60000)); }
void BM_CountProse64MiB(benchmark::State& state) { CountWhole(state, Prose(64u << 20)); }
void BM_CountAscii64MiB(benchmark::State& state) { CountWhole(state, Ascii(64u << 20)); }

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
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  ratio.Set(static_cast<double>(state.iterations()) * text.size());
}

}  // namespace

BENCHMARK(BM_CountDocument60000);
BENCHMARK(BM_CountProse64MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAscii64MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountProse64MiBInPieces)->Unit(benchmark::kMillisecond);
