/*
 * Works out sheet geometry in whole device units and draws nothing. PlanSheet fixes the cell size
 * and the grid's corner once; the rectangle methods derive their results from those fields, so
 * columns, cells and fold stay aligned.
 */
#include "core/counter/sheet.h"

#include <algorithm>

#include "core/counter/count.h"
#include "core/counter/texts.h"

namespace wrenna::counter {
namespace {

// Room around the grid, in cells: a margin at the sides and the top, and below the last cells
// the margin and the hanging characters.
constexpr int kSideMargin = 1;
constexpr int kTopMargin = 1;
constexpr int kBottomRoom = 2;

}  // namespace

SheetPlan PlanSheet(int left, int top, int width, int height, int32_t cellsPerLine, int32_t linesPerSheet) {
  SheetPlan plan;
  plan.cellsPerLine = EffectiveGridSize(cellsPerLine);
  plan.linesPerSheet = EffectiveGridSize(linesPerSheet);
  // An odd count puts the extra column on the right: 21 lines split into 11 and 10.
  plan.rightHalf = (plan.linesPerSheet + 1) / 2;
  // The fold is one cell wide.
  const int64_t across = plan.linesPerSheet + 1 + 2 * kSideMargin;
  const int64_t down = plan.cellsPerLine + kTopMargin + kBottomRoom;
  // The tighter direction decides. For 20 x 20 cells in 460 x 690, both divisors are 23, giving 20
  // and 30, so cells are 20 wide.
  const int64_t side = std::min<int64_t>(std::max(width, 0) / across, std::max(height, 0) / down);
  plan.cellSize = std::max<int64_t>(side, 1);
  plan.foldWidth = plan.cellSize;
  const int64_t gridWidth = plan.linesPerSheet * plan.cellSize + plan.foldWidth;
  const int64_t usedHeight = (plan.cellsPerLine + kTopMargin + kBottomRoom) * plan.cellSize;
  plan.left = left + (width - gridWidth) / 2;
  // Centres the block with its margins, then steps down past the top margin: (690 - 460) / 2 + 20
  // = 135 in that example.
  plan.top = top + (height - usedHeight) / 2 + kTopMargin * plan.cellSize;
  return plan;
}

SheetRect SheetPlan::Grid() const {
  return {left, top, left + linesPerSheet * cellSize + foldWidth, top + cellsPerLine * cellSize};
}

SheetRect SheetPlan::Column(int64_t line) const {
  const int64_t right = Grid().right - line * cellSize - (line >= rightHalf ? foldWidth : 0);
  return {right - cellSize, top, right, top + cellsPerLine * cellSize};
}

SheetRect SheetPlan::Cell(int64_t line, int64_t cell) const {
  const SheetRect column = Column(line);
  // Not clamped, so hanging cells continue below the grid at the same spacing.
  const int64_t y = top + cell * cellSize;
  return {column.left, y, column.right, y + cellSize};
}

SheetRect SheetPlan::Fold() const {
  const int64_t right = Grid().right - rightHalf * cellSize;
  return {right - foldWidth, top, right, top + cellsPerLine * cellSize};
}

std::string SheetNumberText(int64_t sheet, int64_t sheets) {
  return std::to_string(sheet + 1) + "/" + std::to_string(sheets);
}

std::string PreviewTitle(int64_t sheet, int64_t sheets) {
  return texts::kPreviewTitle + SheetNumberText(sheet, sheets) + texts::kPreviewSheetUnit;
}

}  // namespace wrenna::counter
