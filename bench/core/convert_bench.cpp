// Throughput of the four conversion passes: on a document of 60000 bytes (the editor's snapshot
// form); on 64 MiB in memory, in one piece into a block of its own, with each kernel (x_memcpy is
// the share of memcpy's bandwidth, goal 0.5 or more); on 64 MiB in the command-line tool's pieces;
// and glibc's iconv on the same input. Run: wrenna_bench --benchmark_filter=Convert
// (BM_Memcpy64MiB is the baseline itself.)
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/convert/conversion_pass.h"
#include "core/convert/pass_kernels.h"
#include "memory_baseline.h"

namespace {

using wrenna::convert::ConversionPass;
using wrenna::convert::FeedResult;
using wrenna::convert::KernelChoice;
using wrenna::convert::PassKind;

constexpr size_t kDocumentSize = 60000;
constexpr size_t kLargeSize = 64u << 20;
constexpr size_t kPieceSize = 1u << 20;  // the command-line tool's read size

// Mixed Japanese prose in EUC-JP with LF line ends: mostly hiragana and kanji, some katakana,
// punctuation, ASCII digits and words and a few half-width katakana, lines of 20 to 60 bytes.
std::string MakeEucText(size_t size) {
  std::string text;
  text.reserve(size + 64);
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  size_t lineLength = 0;
  while (text.size() < size) {
    const unsigned pick = next() % 100;
    if (pick < 40) {
      text += {static_cast<char>(0xA4), static_cast<char>(0xA1 + next() % 83)};  // hiragana
    } else if (pick < 75) {
      text += {static_cast<char>(0xB0 + next() % 31), static_cast<char>(0xA1 + next() % 94)};  // kanji
    } else if (pick < 82) {
      text += {static_cast<char>(0xA5), static_cast<char>(0xA1 + next() % 86)};  // katakana
    } else if (pick < 90) {
      text += {static_cast<char>(0xA1), static_cast<char>(0xA2 + next() % 10)};  // punctuation
    } else if (pick < 99) {
      text += static_cast<char>('0' + next() % 75);  // ASCII
    } else {
      text += {static_cast<char>(0x8E), static_cast<char>(0xB1 + next() % 40)};  // half-width kana
    }
    if (++lineLength > 10 + next() % 20) {
      text += '\n';
      lineLength = 0;
    }
  }
  text.resize(size);
  return text;
}

// The text through one pass with room for all of it.
std::string ConvertWhole(PassKind kind, const std::string& text) {
  std::string out(2 * text.size() + 2, '\0');
  out.resize(wrenna::convert::RunPass(kind, text.c_str(), out.data(), out.size()).length);
  return out;
}

// The input of each pass: what a user would run it on.
struct Inputs {
  std::string euc, sjisLf, sjisCrLf;
  explicit Inputs(size_t size)
      : euc(MakeEucText(size)),
        sjisLf(ConvertWhole(PassKind::kLineBreaksToLf, ConvertWhole(PassKind::kEucToSjis, euc))),
        sjisCrLf(ConvertWhole(PassKind::kEucToSjis, euc)) {}
  const std::string& For(PassKind kind) const {
    switch (kind) {
      case PassKind::kEucToSjis: return euc;
      case PassKind::kLineBreaksToCrLf: return sjisLf;
      default: return sjisCrLf;
    }
  }
};

const Inputs& Document() {
  static const Inputs inputs(kDocumentSize);
  return inputs;
}

const Inputs& Large() {
  static const Inputs inputs(kLargeSize);
  return inputs;
}

// The editor's form: the whole snapshot into a block of the editor's capacity.
void BM_ConvertDocument(benchmark::State& state, PassKind kind) {
  const std::string& text = Document().For(kind);
  std::vector<char> block(wrenna::convert::OutputCapacity(kind, static_cast<int>(text.size())));
  for (auto _ : state) {
    benchmark::DoNotOptimize(wrenna::convert::RunPass(kind, text.c_str(), block.data(), block.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}

void BM_Memcpy64MiB(benchmark::State& state) {
  const std::string& text = Large().euc;
  std::vector<char> out(text.size(), 'x');
  wrenna::bench::MemcpyRatio ratio(state);
  for (auto _ : state) {
    std::memcpy(out.data(), text.data(), text.size());
    benchmark::ClobberMemory();
    ratio.Lap();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
  ratio.Set(static_cast<double>(state.iterations()) * text.size());
}

// In memory: the whole 64 MiB in one piece into a block of its own, with the given kernels.
void BM_ConvertInMemory(benchmark::State& state, PassKind kind, KernelChoice kernels) {
  if (!wrenna::convert::UseKernels(kernels)) {
    state.SkipWithError("this processor has no such kernels");
    return;
  }
  const std::string& text = Large().For(kind);
  std::vector<uint8_t> out(ConversionPass::MaxOutput(text.size()), 0);
  wrenna::bench::MemcpyRatio ratio(state);
  for (auto _ : state) {
    ConversionPass pass(kind);
    benchmark::DoNotOptimize(pass.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size(), out.data()));
    benchmark::ClobberMemory();
    ratio.Lap();
  }
  wrenna::convert::UseBestKernels();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
  ratio.Set(static_cast<double>(state.iterations()) * text.size());
}

// The streaming form: the whole input in the command-line tool's pieces.
void BM_ConvertStream(benchmark::State& state, PassKind kind) {
  const std::string& text = Large().For(kind);
  std::vector<uint8_t> out(ConversionPass::MaxOutput(kPieceSize));
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  wrenna::bench::MemcpyRatio ratio(state);
  for (auto _ : state) {
    ConversionPass pass(kind);
    for (size_t at = 0; at < text.size(); at += kPieceSize) {
      const FeedResult r = pass.Feed(bytes + at, std::min(kPieceSize, text.size() - at), out.data());
      benchmark::DoNotOptimize(r);
      benchmark::ClobberMemory();
    }
    ratio.Lap();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
  ratio.Set(static_cast<double>(state.iterations()) * text.size());
}

// glibc's iconv on the same input, in the same pieces.
void BM_Iconv(benchmark::State& state, const char* to, const char* from, const std::string& text) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv_open");
    return;
  }
  std::vector<char> out(4 * kPieceSize);
  for (auto _ : state) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A piece that ends inside a character leaves its first byte for the next piece.
    for (size_t at = 0; at < text.size();) {
      char* in = const_cast<char*>(text.data()) + at;
      const size_t piece = std::min(kPieceSize, text.size() - at);
      size_t inLeft = piece;
      char* o = out.data();
      size_t outLeft = out.size();
      if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1) && errno != EINVAL) {
        state.SkipWithError("iconv refused the input");
        break;
      }
      benchmark::ClobberMemory();
      at += piece - inLeft;
      if (inLeft == piece) break;
    }
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}

void BM_IconvDocument(benchmark::State& state, const char* to, const char* from, PassKind kind) {
  BM_Iconv(state, to, from, Document().For(kind));
}

void BM_IconvStream(benchmark::State& state, const char* to, const char* from, PassKind kind) {
  BM_Iconv(state, to, from, Large().For(kind));
}

BENCHMARK_CAPTURE(BM_ConvertDocument, ToCrLf, PassKind::kLineBreaksToCrLf);
BENCHMARK_CAPTURE(BM_ConvertDocument, ToLf, PassKind::kLineBreaksToLf);
BENCHMARK_CAPTURE(BM_ConvertDocument, EucToSjis, PassKind::kEucToSjis);
BENCHMARK_CAPTURE(BM_ConvertDocument, SjisToEuc, PassKind::kSjisToEuc);
BENCHMARK_CAPTURE(BM_IconvDocument, EucToSjis, "SHIFT_JIS", "EUC-JP", PassKind::kEucToSjis);
BENCHMARK_CAPTURE(BM_IconvDocument, SjisToEuc, "EUC-JP", "SHIFT_JIS", PassKind::kSjisToEuc);

BENCHMARK(BM_Memcpy64MiB)->Unit(benchmark::kMillisecond);
#define WRENNA_IN_MEMORY(name, kind)                                                                                \
  BENCHMARK_CAPTURE(BM_ConvertInMemory, name##_avx512, kind, KernelChoice::kAvx512)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(BM_ConvertInMemory, name##_avx2, kind, KernelChoice::kAvx2)->Unit(benchmark::kMillisecond);     \
  BENCHMARK_CAPTURE(BM_ConvertInMemory, name##_sse2, kind, KernelChoice::kSse2)->Unit(benchmark::kMillisecond);     \
  BENCHMARK_CAPTURE(BM_ConvertInMemory, name##_scalar, kind, KernelChoice::kScalar)->Unit(benchmark::kMillisecond)
WRENNA_IN_MEMORY(ToCrLf, PassKind::kLineBreaksToCrLf);
WRENNA_IN_MEMORY(ToLf, PassKind::kLineBreaksToLf);
WRENNA_IN_MEMORY(EucToSjis, PassKind::kEucToSjis);
WRENNA_IN_MEMORY(SjisToEuc, PassKind::kSjisToEuc);

BENCHMARK_CAPTURE(BM_ConvertStream, ToCrLf, PassKind::kLineBreaksToCrLf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertStream, ToLf, PassKind::kLineBreaksToLf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertStream, EucToSjis, PassKind::kEucToSjis)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertStream, SjisToEuc, PassKind::kSjisToEuc)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IconvStream, EucToSjis, "SHIFT_JIS", "EUC-JP", PassKind::kEucToSjis)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IconvStream, SjisToEuc, "EUC-JP", "SHIFT_JIS", PassKind::kSjisToEuc)
    ->Unit(benchmark::kMillisecond);

}  // namespace
