#include "core/edit/print_plan.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace wrenna {
namespace {

// A4 at 300 dpi with a 25 x 50 font: 99 bytes a line, 70 lines a page.
constexpr PrintMetrics kA4{2479, 3508, 25, 48, 2};

PrintPlan Plan(int lineCount, PrintMetrics metrics = kA4) {
  std::optional<PrintPlan> plan = PlanPrint(metrics, lineCount);
  EXPECT_TRUE(plan.has_value());
  return plan.value_or(PrintPlan{});
}

// The 1-based page numbers in the order they go out.
std::vector<int> Order(const PrintPlan& plan, int copies, bool collate) {
  std::vector<int> pages;
  for (std::int64_t i = 0; i < PrintedPageCount(plan, copies); ++i)
    pages.push_back(PrintedPage(plan, copies, collate, i) + 1);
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
    PageLines lastPage;
  } cases[] = {
      {1, 1, {0, 1}},        // an empty document is one empty line: one blank page
      {69, 1, {0, 69}},
      {70, 1, {0, 70}},      // an exact page: no blank page after it
      {71, 2, {70, 71}},
      {140, 2, {70, 140}},
      {60000, 858, {59990, 60000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineCount);
    const PrintPlan plan = Plan(c.lineCount);
    EXPECT_EQ(c.pageCount, plan.pageCount);
    const PageLines first = LinesOfPage(plan, 0);
    EXPECT_EQ(0, first.first);
    EXPECT_EQ(std::min(70, c.lineCount), first.end);
    const PageLines last = LinesOfPage(plan, plan.pageCount - 1);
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
  EXPECT_EQ(60000LL * 65535, PrintedPageCount(tall, 65535));
  EXPECT_EQ(59999, PrintedPage(tall, 65535, true, 60000LL * 65535 - 1));
  EXPECT_EQ(59999, PrintedPage(tall, 65535, false, 60000LL * 65535 - 1));
}

TEST(PrintPlan, LongLinesAreCutAfterCharsPerLineBytes) {
  const PrintPlan plan = Plan(1, {300, 1000, 25, 10, 0});  // 12 bytes a line
  EXPECT_EQ(12, LineBufferCapacity(plan));
  EXPECT_EQ(0, PrintedLineLength(plan, 0));
  EXPECT_EQ(11, PrintedLineLength(plan, 11));
  EXPECT_EQ(12, PrintedLineLength(plan, 12));
  EXPECT_EQ(12, PrintedLineLength(plan, 200));
  // A line wider than the size word can say takes what the word holds.
  const PrintPlan wide = Plan(1, {100000, 1000, 1, 10, 0});
  EXPECT_EQ(100000, wide.charsPerLine);
  EXPECT_EQ(0xFFFF, LineBufferCapacity(wide));
  EXPECT_EQ(0xFFFF, PrintedLineLength(wide, 100000));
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
  for (const auto& c : cases) EXPECT_FALSE(PlanPrint(c.metrics, 10).has_value()) << c.what;
  EXPECT_FALSE(PlanPrint(kA4, 0).has_value());
  // The smallest workable device: one byte on one line.
  const PrintPlan tiny = Plan(3, {25, 50, 25, 48, 2});
  EXPECT_EQ(1, tiny.charsPerLine);
  EXPECT_EQ(1, tiny.linesPerPage);
  EXPECT_EQ(3, tiny.pageCount);
}

}  // namespace
}  // namespace wrenna
