#pragma once
// The page plan of a print, free of the platform: how many bytes fit on a printed row and how
// many rows on a page, how each document line continues over as many rows as it needs, which
// rows go on which page, and in which order the pages come out for several copies with or
// without collation.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace wrenna {

// What the printer reports, in device units: the printable area and the printing font's metrics.
struct PrintMetrics {
  int pageWidth = 0;        // HORZRES
  int pageHeight = 0;       // VERTRES
  int aveCharWidth = 0;     // tmAveCharWidth
  int height = 0;           // tmHeight
  int externalLeading = 0;  // tmExternalLeading
};

// One printed row: bytes [from, to) of document line `line` (its bytes without the line end).
struct PrintedRow {
  int line = 0;
  int from = 0;
  int to = 0;
};

struct PrintPlan {
  int lineHeight = 0;            // height + external leading; at least 1
  int charsPerLine = 0;          // page width / average char width: bytes a printed row holds; at least 1
  int linesPerPage = 0;          // page height / line height: printed rows a page holds; at least 1
  std::vector<PrintedRow> rows;  // every printed row of the document, in order
  int pageCount = 1;             // pages of one copy: the rows rounded up to whole pages; at least 1
};

// The printed rows [first, end) that one page holds.
struct PageRows {
  int first = 0;
  int end = 0;
};

// Plans the page of a print, with no rows yet; none when the metrics cannot hold a row: a
// zero (or negative) average width or line height, a page of less than one row, or a row of
// less than one character.
std::optional<PrintPlan> PlanPrint(const PrintMetrics& metrics);

// The most rows a document of lineCount lines and textLength bytes can print as: reserve it
// in plan.rows, and AddLineRows never allocates.
size_t PrintedRowBound(size_t lineCount, size_t textLength);

// Where the printed row that begins at `start` of a line's bytes ends: after the most whole
// characters that fit in charsPerLine bytes, and after one character at least, so that a row
// is never cut inside a two-byte character or between CR and LF.
size_t PrintedRowEnd(std::string_view line, size_t start, int charsPerLine);

// Appends the printed rows of document line `line` (its bytes without the line end): an empty
// line is one empty row, a longer line continues on as many rows as it needs.
void AddLineRows(PrintPlan& plan, int line, std::string_view bytes);

// The rows of page `page` (0-based, below pageCount); the last page may hold fewer.
PageRows RowsOfPage(const PrintPlan& plan, int page);

// The top of row slot `slot` of a page, in device units.
inline int LineTop(const PrintPlan& plan, int slot) { return slot * plan.lineHeight; }

// Pages that go out in all for `copies` copies of a print of pageCount pages (at least 1; each
// copy is the whole document).
std::int64_t PrintedPageCount(std::int64_t pageCount, int copies);

// The page printed as the `index`-th page that goes out (0-based, below PrintedPageCount):
// collated, each copy is the document page after page (1,2,1,2,...); not collated, each page
// comes `copies` times in a row before the next (1,1,2,2,...).
std::int64_t PrintedPage(std::int64_t pageCount, int copies, bool collate, std::int64_t index);

// The capacity to put in the line buffer's size word so that a whole line of a text of
// textLength bytes is fetched: that length, at least 1, held to what the 16-bit word can say.
int LineBufferCapacity(size_t textLength);

}  // namespace wrenna
