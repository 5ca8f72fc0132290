#include "core/edit/print_plan.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "sjis.h"

namespace wrenna {
namespace {

// A4 at 300 dpi with a 25 x 50 font: 99 bytes a line, 70 lines a page.
constexpr PrintMetrics kA4{2479, 3508, 25, 48, 2};

// A plan of lineCount short lines: one printed row each.
PrintPlan Plan(int lineCount, PrintMetrics metrics = kA4) {
  std::optional<PrintPlan> plan = PlanPrint(metrics);
  EXPECT_TRUE(plan.has_value());
  if (!plan) return PrintPlan{};
  for (int line = 0; line < lineCount; ++line) AddLineRows(*plan, line, "x");
  return *plan;
}

// The bytes of each printed row of a text's lines (split at CR LF), laid out charsPerLine
// bytes wide, and a check that the rows cover every byte once and in order.
std::vector<std::string> Rows(const std::vector<std::string>& lines, int charsPerLine) {
  std::optional<PrintPlan> plan = PlanPrint({charsPerLine * 10, 1000, 10, 10, 0});
  EXPECT_TRUE(plan.has_value());
  if (!plan) return {};
  for (size_t line = 0; line < lines.size(); ++line) AddLineRows(*plan, static_cast<int>(line), lines[line]);
  EXPECT_LE(plan->rows.size(), PrintedRowBound(lines.size(), [&] {
              size_t n = 0;
              for (const std::string& l : lines) n += l.size();
              return n;
            }()));
  std::vector<std::string> rows;
  std::vector<int> next(lines.size(), 0);
  for (const PrintedRow& row : plan->rows) {
    EXPECT_EQ(next[row.line], row.from) << "row of line " << row.line << " does not follow the one before";
    next[row.line] = row.to;
    rows.push_back(lines[row.line].substr(row.from, row.to - row.from));
  }
  for (size_t line = 0; line < lines.size(); ++line) EXPECT_EQ(lines[line].size(), static_cast<size_t>(next[line]));
  return rows;
}

// The 1-based page numbers in the order they go out.
std::vector<int> Order(const PrintPlan& plan, int copies, bool collate) {
  std::vector<int> pages;
  for (std::int64_t i = 0; i < PrintedPageCount(plan.pageCount, copies); ++i)
    pages.push_back(static_cast<int>(PrintedPage(plan.pageCount, copies, collate, i)) + 1);
  return pages;
}

TEST(PrintPlan, LineAndPageArithmetic) {
  const PrintPlan plan = Plan(1);
  EXPECT_EQ(50, plan.lineHeight);
  EXPECT_EQ(99, plan.charsPerLine);
  EXPECT_EQ(70, plan.linesPerPage);
  EXPECT_EQ(0, LineTop(plan, 0));
  EXPECT_EQ(69 * 50, LineTop(plan, 69));
}

TEST(PrintPlan, PagesAndTheirLines) {
  struct Case {
    int lineCount;
    int pageCount;
    PageRows lastPage;
  } cases[] = {
      {1, 1, {0, 1}},                       // an empty document is one empty line: one blank page
      {69, 1, {0, 69}},  {70, 1, {0, 70}},  // an exact page: no blank page after it
      {71, 2, {70, 71}}, {140, 2, {70, 140}}, {60000, 858, {59990, 60000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineCount);
    const PrintPlan plan = Plan(c.lineCount);
    EXPECT_EQ(c.pageCount, plan.pageCount);
    const PageRows first = RowsOfPage(plan, 0);
    EXPECT_EQ(0, first.first);
    EXPECT_EQ(std::min(70, c.lineCount), first.end);
    const PageRows last = RowsOfPage(plan, plan.pageCount - 1);
    EXPECT_EQ(c.lastPage.first, last.first);
    EXPECT_EQ(c.lastPage.end, last.end);
  }
}

TEST(PrintPlan, CopiesWithAndWithoutCollation) {
  const PrintPlan twoPages = Plan(100);
  EXPECT_EQ((std::vector<int>{1, 2, 1, 2, 1, 2}), Order(twoPages, 3, true));
  EXPECT_EQ((std::vector<int>{1, 1, 1, 2, 2, 2}), Order(twoPages, 3, false));
  EXPECT_EQ((std::vector<int>{1, 2}), Order(twoPages, 1, false));
  const PrintPlan threePages = Plan(141);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 1, 2, 3}), Order(threePages, 2, true));
  EXPECT_EQ((std::vector<int>{1, 1, 2, 2, 3, 3}), Order(threePages, 2, false));
  // The largest run the dialog allows: 65535 copies of 60000 one-line pages.
  const PrintPlan tall = Plan(60000, {2479, 50, 25, 48, 2});
  EXPECT_EQ(60000LL * 65535, PrintedPageCount(tall.pageCount, 65535));
  EXPECT_EQ(59999, PrintedPage(tall.pageCount, 65535, true, 60000LL * 65535 - 1));
  EXPECT_EQ(59999, PrintedPage(tall.pageCount, 65535, false, 60000LL * 65535 - 1));
}

// A line longer than a row continues on the next rows, each cut where a whole character ends.
TEST(PrintPlan, LongLinesContinueOnTheNextRowsAtCharacterBoundaries) {
  using S = std::vector<std::string>;
  const std::string a = Sjis("あ"), ka = Sjis("漢");
  const struct {
    const char* what;
    S lines;
    int charsPerLine;
    S rows;
  } cases[] = {
      {"short and empty lines", {"abc", "", "de"}, 4, {"abc", "", "de"}},
      {"an exact row", {"abcd"}, 4, {"abcd"}},
      {"ASCII runs on", {"abcdefghij"}, 4, {"abcd", "efgh", "ij"}},
      {"two-byte characters", {a + ka + a + ka + a}, 4, {a + ka, a + ka, a}},
      {"a two-byte character that would straddle the edge", {"x" + a + a + "y"}, 4, {"x" + a, a + "y"}},
      {"an odd row width", {a + a + a}, 3, {a, a, a}},
      {"a row narrower than a character", {a + "b" + ka}, 1, {a, "b", ka}},
      {"lone lead bytes are characters of their own",
       {"abc\x81", "\x81\x81\x81"},
       2,
       {"ab", "c\x81", "\x81\x81", "\x81"}},
      {"a lead byte before a non-trail byte", {"a\x82\x30" + a}, 2, {"a\x82", "0", a}},
      {"CR LF stays together", {"ab\r\ncd"}, 3, {"ab", "\r\nc", "d"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rows, Rows(c.lines, c.charsPerLine)) << c.what;

  EXPECT_EQ(2u, PrintedRowEnd("ab", 5, 4));  // past the end: the end
  EXPECT_EQ(1, LineBufferCapacity(0));
  EXPECT_EQ(60000, LineBufferCapacity(60000));
  EXPECT_EQ(0xFFFF, LineBufferCapacity(100000));
}

// Pages count printed rows: long paragraphs take more pages than their line count says, and a
// paragraph may go on from one page to the next.
TEST(PrintPlan, PagesCountPrintedRows) {
  std::optional<PrintPlan> plan = PlanPrint({100, 30, 10, 10, 0});  // 10 bytes a row, 3 rows a page
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(1, plan->pageCount);
  AddLineRows(*plan, 0, std::string(25, 'x'));  // 3 rows
  EXPECT_EQ(1, plan->pageCount);
  AddLineRows(*plan, 1, std::string(12, 'y'));  // 2 rows, the second on page 2
  EXPECT_EQ(2, plan->pageCount);
  AddLineRows(*plan, 2, "");
  EXPECT_EQ(2, plan->pageCount);
  AddLineRows(*plan, 3, "z");
  EXPECT_EQ(3, plan->pageCount);
  const PageRows two = RowsOfPage(*plan, 1);
  EXPECT_EQ(3, two.first);
  EXPECT_EQ(6, two.end);
  EXPECT_EQ(1, plan->rows[3].line);
  EXPECT_EQ(0, plan->rows[3].from);
  EXPECT_EQ(1, plan->rows[4].line);
  EXPECT_EQ(10, plan->rows[4].from);
  EXPECT_EQ(12, plan->rows[4].to);
  // The 60000 bytes of a document of long paragraphs at 99 bytes a row and 70 rows a page.
  std::optional<PrintPlan> story = PlanPrint(kA4);
  ASSERT_TRUE(story.has_value());
  std::string paragraph;
  while (paragraph.size() < 600) paragraph += Sjis("あ");
  for (int line = 0; line < 100; ++line) AddLineRows(*story, line, paragraph);
  EXPECT_EQ(100u * 7, story->rows.size());  // 49 characters (98 bytes) a row: 7 rows a paragraph
  EXPECT_EQ(10, story->pageCount);
}

TEST(PrintPlan, DegenerateMetricsGiveNoPlan) {
  const struct {
    const char* what;
    PrintMetrics metrics;
  } cases[] = {
      {"zero average width", {2479, 3508, 0, 48, 2}},
      {"zero line height", {2479, 3508, 25, 0, 0}},
      {"negative line height", {2479, 3508, 25, -10, 2}},
      {"page shorter than a line", {2479, 49, 25, 48, 2}},
      {"line narrower than a character", {24, 3508, 25, 48, 2}},
      {"no printable area", {0, 0, 25, 48, 2}},
      // Height and leading whose sum does not fit in 32 bits (a wrapped sum would be positive).
      {"negative line height beyond 32 bits", {2479, INT_MAX, 25, INT_MIN, -1}},
      {"line height beyond 32 bits", {2479, INT_MAX, 25, INT_MAX, INT_MAX}},
  };
  for (const auto& c : cases) EXPECT_FALSE(PlanPrint(c.metrics).has_value()) << c.what;
  // The smallest workable device: one byte on one line.
  const PrintPlan tiny = Plan(3, {25, 50, 25, 48, 2});
  EXPECT_EQ(1, tiny.charsPerLine);
  EXPECT_EQ(1, tiny.linesPerPage);
  EXPECT_EQ(3, tiny.pageCount);
}

}  // namespace
}  // namespace wrenna
