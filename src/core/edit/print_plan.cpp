/*
 * Lays out a print as rows and pages by arithmetic alone. PlanPrint fixes the line height, bytes
 * per row and rows per page, and AddLineRows then cuts each document line with PrintedRowEnd,
 * appends the pieces to plan.rows and updates pageCount. RowsOfPage reads the rows back a page at
 * a time, while PrintedPage maps the output sequence to page numbers.
 */
#include "core/edit/print_plan.h"

#include <algorithm>

#include "core/text/sjis.h"

namespace wrenna {

std::optional<PrintPlan> PlanPrint(const PrintMetrics& metrics) {
  PrintPlan plan;
  // Summed in 64 bits: a driver may report any two values, and a sum beyond int holds no line.
  const std::int64_t lineHeight = static_cast<std::int64_t>(metrics.height) + metrics.externalLeading;
  if (metrics.aveCharWidth <= 0 || lineHeight <= 0 || lineHeight > INT32_MAX) return std::nullopt;
  plan.lineHeight = static_cast<int>(lineHeight);
  plan.charsPerLine = metrics.pageWidth / metrics.aveCharWidth;
  plan.linesPerPage = metrics.pageHeight / plan.lineHeight;
  if (plan.charsPerLine < 1 || plan.linesPerPage < 1) return std::nullopt;
  return plan;
}

// Each line gives one row, and each further row takes at least one byte: 2 lines with 5 bytes give
// at most 7.
size_t PrintedRowBound(size_t lineCount, size_t textLength) { return lineCount + textLength; }

size_t PrintedRowEnd(std::string_view line, size_t start, int charsPerLine) {
  if (start >= line.size()) return line.size();
  const std::string_view rest = line.substr(start);
  const size_t fit = text::FitPrefix(rest, static_cast<size_t>(std::max(charsPerLine, 1)));
  if (fit > 0) return start + fit;
  // Not even one character fits: the row takes that character all the same.
  const bool crlf = rest[0] == '\r' && rest.size() > 1 && rest[1] == '\n';
  return start + (crlf ? 2 : text::CharLengthAt(rest.data(), rest.size(), 0));
}

void AddLineRows(PrintPlan& plan, int line, std::string_view bytes) {
  size_t from = 0;
  do {
    const size_t to = PrintedRowEnd(bytes, from, plan.charsPerLine);
    plan.rows.push_back(PrintedRow{line, static_cast<int>(from), static_cast<int>(to)});
    from = to;
  } while (from < bytes.size());
  const std::int64_t rows = static_cast<std::int64_t>(plan.rows.size());
  // 60 rows at 60 a page give 59 / 60 + 1 = 1 page, 61 rows give 2.
  plan.pageCount = static_cast<int>((rows - 1) / plan.linesPerPage + 1);
}

PageRows RowsOfPage(const PrintPlan& plan, int page) {
  const std::int64_t first = static_cast<std::int64_t>(page) * plan.linesPerPage;
  const std::int64_t end =
      std::min<std::int64_t>(first + plan.linesPerPage, static_cast<std::int64_t>(plan.rows.size()));
  return {static_cast<int>(first), static_cast<int>(std::max(first, end))};
}

std::int64_t PrintedPageCount(std::int64_t pageCount, int copies) { return pageCount * std::max(copies, 0); }

// With 3 pages and 2 copies, index 4 is page 4 % 3 = 1 collated and 4 / 2 = 2 otherwise.
std::int64_t PrintedPage(std::int64_t pageCount, int copies, bool collate, std::int64_t index) {
  return collate ? index % pageCount : index / copies;
}

int LineBufferCapacity(size_t textLength) { return static_cast<int>(std::clamp<size_t>(textLength, 1, 0xFFFF)); }

}  // namespace wrenna
