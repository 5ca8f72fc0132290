// Speed of the text buffer at the document limit: one-byte edits at the start of 60000 bytes,
// replacing the whole text, line lookups, caret steps.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "../../tests/core/sjis.h"
#include "core/text/text_buffer.h"
#include "core/text/words.h"

namespace {

using wrenna::text::TextBuffer;
using wrenna::text::UndoMode;

constexpr size_t kDocument = 60000;
constexpr int kRestoreEvery = 256;  // edits between restoring the original text

// 60000 bytes of Japanese prose in lines of about 40 bytes.
const std::string& Document() {
  static const std::string text = [] {
    const std::string line = Sjis("吾輩は猫である。名前はまだ無い。どこで生れたか") + "\r\n";
    std::string t;
    while (t.size() + line.size() <= kDocument) t += line;
    t.append(kDocument - t.size(), 'x');
    return t;
  }();
  return text;
}

TextBuffer LoadedBuffer() {
  TextBuffer buffer(TextBuffer::kLargestLimit);
  buffer.SetText(Document());
  return buffer;
}

// Times edit at offset 0 of the loaded document, restoring the document now and then.
template <typename Edit>
void EditAtStart(benchmark::State& state, Edit edit) {
  TextBuffer buffer = LoadedBuffer();
  int edits = 0;
  for (auto _ : state) {
    buffer.Select(0, 0);
    edit(buffer);
    if (++edits == kRestoreEvery) {
      state.PauseTiming();
      buffer.SetText(Document());
      edits = 0;
      state.ResumeTiming();
    }
  }
}

void BM_InsertByteAtStart(benchmark::State& state) {
  EditAtStart(state, [](TextBuffer& b) { b.ReplaceSelection("a", UndoMode::kNewStep); });
}
BENCHMARK(BM_InsertByteAtStart);

void BM_DeleteByteAtStart(benchmark::State& state) {
  EditAtStart(state, [](TextBuffer& b) { b.DeleteForward(); });
}
BENCHMARK(BM_DeleteByteAtStart);

void BM_TypeAndUndoAtStart(benchmark::State& state) {
  TextBuffer buffer = LoadedBuffer();
  for (auto _ : state) {
    buffer.Select(0, 0);
    buffer.ReplaceSelection("a", UndoMode::kTyping);
    buffer.Undo();
  }
}
BENCHMARK(BM_TypeAndUndoAtStart);

// A new undo step once the history holds its most steps: the oldest is dropped each time.
void BM_NewStepAtFullHistory(benchmark::State& state) {
  TextBuffer buffer(TextBuffer::kLargestLimit);
  for (size_t i = 0; i < TextBuffer::kHistorySteps; ++i) buffer.ReplaceSelection("a", UndoMode::kNewStep);
  for (auto _ : state) {
    buffer.Select(0, 1);
    buffer.ReplaceSelection("b", UndoMode::kNewStep);
  }
}
BENCHMARK(BM_NewStepAtFullHistory);

void BM_SetText60000(benchmark::State& state) {
  TextBuffer buffer(TextBuffer::kLargestLimit);
  for (auto _ : state) buffer.SetText(Document());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kDocument));
}
BENCHMARK(BM_SetText60000);

void BM_LineOfOffsetAndLineStart(benchmark::State& state) {
  const TextBuffer buffer = LoadedBuffer();
  std::mt19937 rng(1);
  std::vector<size_t> offsets(4096);
  for (size_t& o : offsets) o = rng() % (kDocument + 1);
  size_t i = 0;
  for (auto _ : state) {
    const size_t line = buffer.LineOfOffset(offsets[i++ & 4095]);
    benchmark::DoNotOptimize(buffer.LineStart(line) + buffer.LineLength(line));
  }
}
BENCHMARK(BM_LineOfOffsetAndLineStart);

// Caret steps on a line of 60000 bytes of kanji whose trail bytes are all in the lead range,
// the hardest case for finding a character start.
void BM_CaretStepOnLongKanjiLine(benchmark::State& state) {
  TextBuffer buffer(TextBuffer::kLargestLimit);
  std::string kanji;
  while (kanji.size() < kDocument) kanji += Sjis("字");  // 8E 9A
  buffer.SetText(kanji);
  size_t pos = kDocument / 2 + 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(buffer.NextCharStart(pos));
    benchmark::DoNotOptimize(buffer.PrevCharStart(pos));
  }
}
BENCHMARK(BM_CaretStepOnLongKanjiLine);

void BM_WordStepOnDocument(benchmark::State& state) {
  const TextBuffer buffer = LoadedBuffer();
  size_t pos = kDocument / 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(wrenna::text::WordEndAfter(buffer, pos));
    benchmark::DoNotOptimize(wrenna::text::WordStartBefore(buffer, pos));
  }
}
BENCHMARK(BM_WordStepOnDocument);

}  // namespace
