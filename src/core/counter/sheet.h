#pragma once
// The drawing plan of one manuscript sheet, free of the platform: where the cells, the centre
// fold and the hanging characters go in an area of a given size, in the traditional form of
// vertical manuscript paper. Manuscript lines are columns, the first at the right; each column's
// cells run from the top; the centre fold between the two halves carries the sheet number.
#include <cstdint>
#include <string>

namespace wrenna::counter {

// A rectangle in device units; 64-bit, so that no grid size overflows it.
struct SheetRect {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
};

struct SheetPlan {
  int64_t cellSize = 1;        // side of one cell, at least 1
  int64_t left = 0, top = 0;   // the grid's top-left corner
  int64_t cellsPerLine = 20;   // cells of a column
  int64_t linesPerSheet = 20;  // columns of the sheet
  int64_t rightHalf = 10;      // columns right of the fold
  int64_t foldWidth = 1;       // width of the centre fold

  // The grid's outer rectangle, fold included.
  SheetRect Grid() const;
  // Cell `cell` of column `line` (0-based from the right); for cell >= cellsPerLine the place of
  // the (cell - cellsPerLine)-th character hanging below the column's last cell.
  SheetRect Cell(int64_t line, int64_t cell) const;
  // The centre fold column.
  SheetRect Fold() const;
  // The column of `line`.
  SheetRect Column(int64_t line) const;
};

// Plans a sheet of cellsPerLine x linesPerSheet cells (effective sizes, at least 1) in an area
// of width x height with its top-left corner at (left, top): the cells as large as fit with a
// margin of one cell around the grid and room for two hanging characters below it, centred.
SheetPlan PlanSheet(int left, int top, int width, int height, int32_t cellsPerLine, int32_t linesPerSheet);

// The sheet number at the fold: "N/M" (1-based).
std::string SheetNumberText(int64_t sheet, int64_t sheets);
// The preview's title for sheet `sheet` (0-based) of `sheets`: "原稿用紙ﾌﾟﾚﾋﾞｭｰ - N/M枚".
std::string PreviewTitle(int64_t sheet, int64_t sheets);

}  // namespace wrenna::counter
