// Fuzzes the page plan of a print with any metrics, lines, copies and collation: a plan only
// for metrics that hold a row, rows that cover every byte of every line once and in order and
// never split a character, pages that cover the rows once and in order, and the printed
// sequence of pages as the copies and collation ask.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/edit/print_plan.h"
#include "core/text/sjis.h"
#include "fuzz_input.h"

namespace {

using wrenna::fuzz::FuzzInput;

// Small values most of the time, so that plans exist and pages can be walked; any value else.
int32_t Metric(FuzzInput& input) {
  const uint8_t how = input.Byte();
  if (how < 200) return static_cast<int8_t>(input.Byte()) * (1 + how % 8);
  return input.Int32();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  wrenna::PrintMetrics m;
  m.pageWidth = Metric(input);
  m.pageHeight = Metric(input);
  m.aveCharWidth = Metric(input);
  m.height = Metric(input);
  m.externalLeading = Metric(input);
  const int copies = Metric(input);
  const bool collate = input.Bool();
  // The rest: lines of any bytes (none is CR or LF, as the edit control gives them), cut at LF.
  std::vector<std::string> lines(1);
  size_t textLength = 0;
  for (char c : input.Rest()) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += c, ++textLength;
  }

  std::optional<wrenna::PrintPlan> plan = wrenna::PlanPrint(m);
  const int64_t lineHeight = static_cast<int64_t>(m.height) + m.externalLeading;
  const bool holdsARow =
      m.aveCharWidth > 0 && lineHeight > 0 && m.pageWidth / m.aveCharWidth >= 1 && m.pageHeight / lineHeight >= 1;
  FUZZ_CHECK(plan.has_value() == holdsARow);
  if (!plan) return 0;
  wrenna::PrintPlan& p = *plan;
  FUZZ_CHECK(p.lineHeight == lineHeight && p.charsPerLine == m.pageWidth / m.aveCharWidth);
  FUZZ_CHECK(p.linesPerPage == m.pageHeight / lineHeight && p.pageCount == 1 && p.rows.empty());
  p.rows.reserve(wrenna::PrintedRowBound(lines.size(), textLength));
  const size_t reserved = p.rows.capacity();
  for (size_t line = 0; line < lines.size(); ++line) wrenna::AddLineRows(p, static_cast<int>(line), lines[line]);
  FUZZ_CHECK(p.rows.capacity() == reserved);

  // Rows hold each line's bytes one after the other, whole characters, no wider than a row
  // unless one character is.
  size_t row = 0;
  for (size_t line = 0; line < lines.size(); ++line) {
    const std::string& bytes = lines[line];
    size_t next = 0;
    do {
      FUZZ_CHECK(row < p.rows.size() && p.rows[row].line == static_cast<int>(line));
      const wrenna::PrintedRow& r = p.rows[row++];
      FUZZ_CHECK(static_cast<size_t>(r.from) == next && r.to >= r.from && static_cast<size_t>(r.to) <= bytes.size());
      FUZZ_CHECK(r.to > r.from || bytes.empty());
      FUZZ_CHECK(wrenna::text::CharStartAtOrBefore(bytes.data(), bytes.size(), 0, r.to) == static_cast<size_t>(r.to));
      const size_t first = wrenna::text::CharLengthAt(bytes.data(), bytes.size(), r.from);
      FUZZ_CHECK(r.to - r.from <= p.charsPerLine || static_cast<size_t>(r.to - r.from) == first);
      next = r.to;
    } while (next < bytes.size());
  }
  FUZZ_CHECK(row == p.rows.size());
  const int64_t rowCount = static_cast<int64_t>(p.rows.size());
  FUZZ_CHECK(p.pageCount >= 1);
  FUZZ_CHECK(static_cast<int64_t>(p.pageCount - 1) * p.linesPerPage < rowCount);
  FUZZ_CHECK(static_cast<int64_t>(p.pageCount) * p.linesPerPage >= rowCount);

  // Pages hold the rows one after the other, each row once; every slot's top lies on the page.
  if (p.pageCount <= 256) {
    int next = 0;
    for (int page = 0; page < p.pageCount; ++page) {
      const wrenna::PageRows rows = wrenna::RowsOfPage(p, page);
      FUZZ_CHECK(rows.first == next && rows.end > rows.first && rows.end - rows.first <= p.linesPerPage);
      next = rows.end;
    }
    FUZZ_CHECK(next == rowCount);
  }
  FUZZ_CHECK(wrenna::LineTop(p, p.linesPerPage - 1) + p.lineHeight <= m.pageHeight);

  // The printed sequence: copy after copy when collated, each page its copies in a row when not.
  const int64_t total = wrenna::PrintedPageCount(p.pageCount, copies);
  FUZZ_CHECK(total == (copies > 0 ? static_cast<int64_t>(p.pageCount) * copies : 0));
  if (copies > 0 && total <= 512) {
    int64_t index = 0;
    const int outer = collate ? copies : p.pageCount;
    const int inner = collate ? p.pageCount : copies;
    for (int i = 0; i < outer; ++i) {
      for (int j = 0; j < inner; ++j, ++index) {
        FUZZ_CHECK(wrenna::PrintedPage(p.pageCount, copies, collate, index) == (collate ? j : i));
      }
    }
    FUZZ_CHECK(index == total);
  }

  const int capacity = wrenna::LineBufferCapacity(textLength);
  FUZZ_CHECK(capacity >= 1 && capacity <= 0xFFFF &&
             (static_cast<size_t>(capacity) == textLength || textLength == 0 || textLength > 0xFFFF));
  return 0;
}
