#pragma once
// The page plan of a print, free of the platform: how many bytes fit on a line and how many
// lines on a page, how many pages one copy takes, which document lines go on which page, and
// in which order the pages come out for several copies with or without collation.
#include <cstdint>
#include <optional>

namespace wrenna {

// What the printer reports, in device units: the printable area and the printing font's metrics.
struct PrintMetrics {
  int pageWidth = 0;        // HORZRES
  int pageHeight = 0;       // VERTRES
  int aveCharWidth = 0;     // tmAveCharWidth
  int height = 0;           // tmHeight
  int externalLeading = 0;  // tmExternalLeading
};

struct PrintPlan {
  int lineHeight = 0;    // height + external leading; at least 1
  int charsPerLine = 0;  // page width / average char width: bytes of a line that print; at least 1
  int linesPerPage = 0;  // page height / line height; at least 1
  int lineCount = 0;     // document lines; at least 1
  int pageCount = 0;     // pages of one copy: lineCount rounded up to whole pages; at least 1
};

// The document lines [first, end) that one page holds.
struct PageLines {
  int first = 0;
  int end = 0;
};

// Plans a print of lineCount lines (at least 1); none when the metrics cannot hold a line:
// a zero (or negative) average width or line height, a page of less than one line, or a line
// of less than one character.
std::optional<PrintPlan> PlanPrint(const PrintMetrics& metrics, int lineCount);

// The lines of page `page` (0-based, below pageCount); the last page may hold fewer.
PageLines LinesOfPage(const PrintPlan& plan, int page);

// The top of line slot `slot` of a page, in device units.
inline int LineTop(const PrintPlan& plan, int slot) { return slot * plan.lineHeight; }

// Pages that go out in all for `copies` copies (each copy is the whole document).
std::int64_t PrintedPageCount(const PrintPlan& plan, int copies);

// The page printed as the `index`-th page that goes out (0-based, below PrintedPageCount):
// collated, each copy is the document page after page (1,2,1,2,...); not collated, each page
// comes `copies` times in a row before the next (1,1,2,2,...).
int PrintedPage(const PrintPlan& plan, int copies, bool collate, std::int64_t index);

// The capacity to put in the line buffer's size word: characters per line, held to what the
// 16-bit word can say.
int LineBufferCapacity(const PrintPlan& plan);

// Bytes of a fetched line that print: a line longer than the capacity is cut after that many.
int PrintedLineLength(const PrintPlan& plan, int fetchedBytes);

}  // namespace wrenna
