// Fuzzes the soft wrap: a width, a kinsoku set, a text and a sequence of edits decoded from the
// input. After every edit the updated rows must equal a fresh wrap of the whole text, start on
// character starts, begin at every line start, and stay within the width unless they hang or
// hold one character only; and bytes spliced in for display in place of a stretch of the text
// must show as a fresh wrap of the text with them in place does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/text/sjis.h"
#include "core/text/wrap.h"
#include "fuzz_input.h"

namespace {

using wrenna::fuzz::FuzzInput;
using namespace wrenna::text;

// Widths from the bytes themselves (1 to 4 units), tabs to stops every 8 units.
class ByteMeasure : public WidthMeasure {
 public:
  int Advance(const char* p, size_t n, int x) override {
    if (n == 1 && p[0] == '\t') return (x / 8 + 1) * 8 - x;
    return 1 + (static_cast<uint8_t>(p[n - 1]) & 3);
  }
};

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

void Check(const std::string& text, const WrappedRows& rows, int width, ByteMeasure& measure,
           const LineBreakRules& rules) {
  if (WrapText(text, width, measure, rules) != rows.Rows()) std::abort();
  // Character starts and line starts, walked from the start.
  size_t next = 0;
  size_t row = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool charStart = i == next;
    if (charStart && i < text.size()) next = i + CharLengthAt(text.data(), text.size(), i);
    const bool lineStart =
        i == 0 || (IsLineEnd(text[i - 1]) && !(text[i - 1] == '\r' && i < text.size() && text[i] == '\n'));
    const bool rowStart = row < rows.RowCount() && rows.RowStart(row) == i;
    if (rowStart) ++row;
    if (rowStart && !charStart) std::abort();
    if (lineStart && !rowStart) std::abort();
  }
  if (row != rows.RowCount()) std::abort();
  // Past the width (after a row's first character) only characters that hang.
  for (size_t r = 0; r < rows.RowCount(); ++r) {
    const size_t start = rows.RowStart(r), end = rows.RowEnd(text, r);
    int x = 0;
    for (size_t p = start; p < end;) {
      const size_t n = CharLengthAt(text.data(), text.size(), p);
      const int advance = measure.Advance(text.data() + p, n, x);
      if (p != start && x + advance > width && !rules.KeepsWithPrevious(text.data() + p, n)) std::abort();
      x += advance;
      p += n;
    }
  }
}

// The text's rows around the splice and the spliced rows, as starts and widths in the spliced text,
// equal a fresh wrap of the spliced text.
void CheckSplice(const std::string& text, const WrappedRows& rows, size_t from, size_t to, const std::string& inserted,
                 int width, ByteMeasure& measure, const LineBreakRules& rules) {
  const SplicedRows s = SpliceRows(text, rows, from, to, inserted, measure, rules);
  if (inserted.empty()) {
    if (!s.rows.empty()) std::abort();
    return;
  }
  const std::string spliced = text.substr(0, from) + inserted + text.substr(to);
  const std::vector<Row> fresh = WrapText(spliced, width, measure, rules);
  if (s.RowCount(rows.RowCount()) != fresh.size() || s.endRow < s.firstRow) std::abort();
  size_t shown = 0;
  const auto expect = [&](size_t start, int rowWidth) {
    if (fresh[shown].start != start || fresh[shown].width != rowWidth) std::abort();
    ++shown;
  };
  for (size_t r = 0; r < s.firstRow; ++r) expect(rows.RowStart(r), rows.RowAt(r).width);
  for (const Row& row : s.rows) expect(s.base + row.start, row.width);
  for (size_t r = s.endRow; r < rows.RowCount(); ++r)
    expect(rows.RowStart(r) - (to - from) + inserted.size(), rows.RowAt(r).width);
  if (spliced.compare(s.base, s.bytes.size(), s.bytes) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const int width = 1 + in.Byte() % 40;
  const LineBreakRules rules(in.Counted());
  std::string text = in.Counted();
  ByteMeasure measure;
  WrappedRows rows;
  rows.Reset(text, width, measure, rules);
  Check(text, rows, width, measure, rules);
  while (in.Left() > 0) {
    const size_t from = in.Below(text.size());
    const size_t removed = in.Below(text.size() - from) % 16;
    const std::string inserted = in.Bytes(in.Byte() % 8);
    text.replace(from, removed, inserted);
    rows.Update(text, from, removed, inserted.size(), measure, rules);
    Check(text, rows, width, measure, rules);
    // A composition over a stretch of the text, on character starts.
    const size_t a = CharStartAtOrBefore(text.data(), text.size(), 0, in.Below(text.size()));
    const size_t b = CharStartAtOrBefore(text.data(), text.size(), a, a + in.Below(text.size() - a) % 24);
    CheckSplice(text, rows, a, b, in.Bytes(in.Byte() % 12), width, measure, rules);
  }
  return 0;
}
