// Fuzzes the page plan of a print with any metrics, line counts, copies and collation: a plan
// only for metrics that hold a line, pages that cover the lines once and in order, and the
// printed sequence of pages as the copies and collation ask.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/edit/print_plan.h"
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
  const int lineCount = Metric(input);
  const int copies = Metric(input);
  const bool collate = input.Bool();
  const int fetched = input.Int32();

  const std::optional<wrenna::PrintPlan> plan = wrenna::PlanPrint(m, lineCount);
  const int64_t lineHeight = static_cast<int64_t>(m.height) + m.externalLeading;
  const bool holdsALine = m.aveCharWidth > 0 && lineHeight > 0 && lineCount > 0 &&
                          m.pageWidth / m.aveCharWidth >= 1 && m.pageHeight / lineHeight >= 1;
  FUZZ_CHECK(plan.has_value() == holdsALine);
  if (!plan) return 0;
  const wrenna::PrintPlan& p = *plan;
  FUZZ_CHECK(p.lineHeight == lineHeight && p.charsPerLine == m.pageWidth / m.aveCharWidth);
  FUZZ_CHECK(p.linesPerPage == m.pageHeight / lineHeight && p.lineCount == lineCount);
  FUZZ_CHECK(p.pageCount >= 1);
  FUZZ_CHECK(static_cast<int64_t>(p.pageCount - 1) * p.linesPerPage < lineCount);
  FUZZ_CHECK(static_cast<int64_t>(p.pageCount) * p.linesPerPage >= lineCount);

  // Pages hold the lines one after the other, each line once; every slot's top lies on the page.
  if (p.pageCount <= 256) {
    int next = 0;
    for (int page = 0; page < p.pageCount; ++page) {
      const wrenna::PageLines lines = wrenna::LinesOfPage(p, page);
      FUZZ_CHECK(lines.first == next && lines.end > lines.first && lines.end - lines.first <= p.linesPerPage);
      next = lines.end;
    }
    FUZZ_CHECK(next == lineCount);
  }
  FUZZ_CHECK(wrenna::LineTop(p, p.linesPerPage - 1) + p.lineHeight <= m.pageHeight);

  // The printed sequence: copy after copy when collated, each page its copies in a row when not.
  const int64_t total = wrenna::PrintedPageCount(p, copies);
  FUZZ_CHECK(total == (copies > 0 ? static_cast<int64_t>(p.pageCount) * copies : 0));
  if (copies > 0 && total <= 512) {
    int64_t index = 0;
    const int outer = collate ? copies : p.pageCount;
    const int inner = collate ? p.pageCount : copies;
    for (int i = 0; i < outer; ++i) {
      for (int j = 0; j < inner; ++j, ++index) {
        FUZZ_CHECK(wrenna::PrintedPage(p, copies, collate, index) == (collate ? j : i));
      }
    }
    FUZZ_CHECK(index == total);
  }

  const int capacity = wrenna::LineBufferCapacity(p);
  FUZZ_CHECK(capacity >= 1 && capacity <= 0xFFFF && capacity <= p.charsPerLine);
  const int printed = wrenna::PrintedLineLength(p, fetched);
  FUZZ_CHECK(printed >= 0 && printed <= capacity && (printed == fetched || fetched < 0 || fetched > capacity));
  return 0;
}
