// Speed of the soft wrap on 60000 bytes of Japanese prose in one paragraph: a whole wrap (a
// resize), and the update after one character typed at its start (the rest of it reflows).
#include <benchmark/benchmark.h>

#include <string>

#include "../../tests/core/sjis.h"
#include "core/text/wrap.h"

namespace {

using namespace wrenna::text;

constexpr size_t kDocument = 60000;

// Fixed widths like a monospaced font: 8 pixels a byte, tab stops every 64.
class FixedMeasure final : public WidthMeasure {
 public:
  int Advance(const char* p, size_t n, int x) override {
    return n == 1 && p[0] == '\t' ? (x / 64 + 1) * 64 - x : 8 * static_cast<int>(n);
  }
};

const std::string& Paragraph() {
  static const std::string text = [] {
    const std::string sentence =
        Sjis("雨の音で目が覚めた。窓の外はまだ暗く、街灯の光が道を照らしている。「また明日ね」と彼女は言った。");
    std::string t;
    while (t.size() + sentence.size() <= kDocument) t += sentence;
    return t;
  }();
  return text;
}

const LineBreakRules& Rules() {
  static const LineBreakRules rules(Sjis("、。「」『』（）"));
  return rules;
}

void BM_WrapWhole(benchmark::State& state) {
  FixedMeasure measure;
  WrappedRows rows;
  for (auto _ : state) {
    rows.Reset(Paragraph(), 480, measure, Rules());
    benchmark::DoNotOptimize(rows.RowCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDocument));
}
BENCHMARK(BM_WrapWhole);

void BM_UpdateAfterTypingAtTheStart(benchmark::State& state) {
  FixedMeasure measure;
  WrappedRows rows;
  std::string text = Paragraph();
  rows.Reset(text, 480, measure, Rules());
  const std::string a = Sjis("あ");
  bool typed = false;
  for (auto _ : state) {
    if (typed) text.erase(40, 2);
    else text.insert(40, a);
    rows.Update(text, 40, typed ? 2 : 0, typed ? 0 : 2, measure, Rules());
    typed = !typed;
    benchmark::DoNotOptimize(rows.RowCount());
  }
}
BENCHMARK(BM_UpdateAfterTypingAtTheStart);

}  // namespace
