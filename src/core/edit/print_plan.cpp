#include "core/edit/print_plan.h"

#include <algorithm>

namespace wrenna {

std::optional<PrintPlan> PlanPrint(const PrintMetrics& metrics, int lineCount) {
  PrintPlan plan;
  // Summed in 64 bits: a driver may report any two values, and a sum beyond int holds no line.
  const std::int64_t lineHeight = static_cast<std::int64_t>(metrics.height) + metrics.externalLeading;
  if (metrics.aveCharWidth <= 0 || lineHeight <= 0 || lineHeight > INT32_MAX || lineCount <= 0) return std::nullopt;
  plan.lineHeight = static_cast<int>(lineHeight);
  plan.charsPerLine = metrics.pageWidth / metrics.aveCharWidth;
  plan.linesPerPage = metrics.pageHeight / plan.lineHeight;
  if (plan.charsPerLine < 1 || plan.linesPerPage < 1) return std::nullopt;
  plan.lineCount = lineCount;
  plan.pageCount = (lineCount - 1) / plan.linesPerPage + 1;
  return plan;
}

PageLines LinesOfPage(const PrintPlan& plan, int page) {
  const std::int64_t first = static_cast<std::int64_t>(page) * plan.linesPerPage;
  const std::int64_t end = std::min<std::int64_t>(first + plan.linesPerPage, plan.lineCount);
  return {static_cast<int>(first), static_cast<int>(end)};
}

std::int64_t PrintedPageCount(const PrintPlan& plan, int copies) {
  return static_cast<std::int64_t>(plan.pageCount) * std::max(copies, 0);
}

int PrintedPage(const PrintPlan& plan, int copies, bool collate, std::int64_t index) {
  if (collate) return static_cast<int>(index % plan.pageCount);
  return static_cast<int>(index / copies);
}

int LineBufferCapacity(const PrintPlan& plan) { return std::min(plan.charsPerLine, 0xFFFF); }

int PrintedLineLength(const PrintPlan& plan, int fetchedBytes) {
  return std::clamp(fetchedBytes, 0, LineBufferCapacity(plan));
}

}  // namespace wrenna
