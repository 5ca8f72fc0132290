#include "win/counter/sheet_drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/counter/sheet.h"
#include "win/edit/font.h"
#include "win/support/handles.h"

namespace counter = wrenna::counter;

namespace {

constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kRule = RGB(236, 160, 140);  // light vermilion, as manuscript paper is ruled
constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kNumberInk = RGB(96, 96, 96);
constexpr char kFallbackFace[] = "MS Mincho";

// A GDI object made for one drawing, selected into the device context while it lives: the
// selection is put back before the object is deleted.
struct Selected {
  Selected(HDC dc, HGDIOBJ made) : object(made), selection(dc, made) {}
  GdiObject object;
  SelectedObject selection;  // after object: destroyed first
};

// A font of the face at a height in device units; vertical ones read top to bottom.
HFONT MakeFont(const std::string& face, int height, bool vertical) {
  LOGFONTA font = {};
  font.lfHeight = -std::max(height, 1);
  font.lfCharSet = SHIFTJIS_CHARSET;
  font.lfQuality = ANTIALIASED_QUALITY;
  if (vertical) font.lfEscapement = font.lfOrientation = 2700;
  const std::string name = (vertical ? "@" : "") + face;
  std::strncpy(font.lfFaceName, name.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectA(&font);
}

// A sheet rectangle for GDI, held within what its coordinates can say.
RECT ToRect(const counter::SheetRect& r) {
  auto clamp = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, -(1 << 28), 1 << 28)); };
  return {clamp(r.left), clamp(r.top), clamp(r.right), clamp(r.bottom)};
}

// A ruled line from (x0, y0) to (x1, y1) in the selected pen.
void Line(HDC dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  MoveToEx(dc, static_cast<int>(x0), static_cast<int>(y0), nullptr);
  LineTo(dc, static_cast<int>(x1), static_cast<int>(y1));
}

// The ruled grid: the columns of both halves with their cells, the fold between them, drawn only
// as far as the area reaches.
void DrawGrid(HDC dc, const RECT& area, const counter::SheetPlan& plan, int lineWidth) {
  Selected pen(dc, CreatePen(PS_SOLID, lineWidth, kRule));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  const counter::SheetRect grid = plan.Grid();
  const counter::SheetRect fold = plan.Fold();
  const int64_t bottom = std::min<int64_t>(grid.bottom, area.bottom);
  for (int64_t line = 0; line <= plan.linesPerSheet; ++line) {
    // The right edge of each column, and the left edge of the last one.
    const int64_t x = line < plan.linesPerSheet ? plan.Column(line).right : plan.Column(line - 1).left;
    if (x < area.left) break;
    Line(dc, x, grid.top, x, bottom);
    if (line == plan.rightHalf) Line(dc, fold.right, grid.top, fold.right, bottom);
  }
  for (int64_t cell = 0; cell <= plan.cellsPerLine; ++cell) {
    const int64_t y = grid.top + cell * plan.cellSize;
    if (y > area.bottom) break;
    Line(dc, fold.right, y, grid.right, y);
    Line(dc, grid.left, y, fold.left, y);
  }
  Line(dc, fold.left, grid.top, fold.right, grid.top);
  Line(dc, fold.left, bottom, fold.right, bottom);
  // The fold's marks: a short bar a cell below its top.
  const int64_t mark = grid.top + plan.cellSize;
  Line(dc, fold.left, mark, fold.right, mark);
}

// Whether every byte is a single-byte character (ASCII or half-width katakana), written upright.
bool IsSingleByteText(const std::string& bytes) {
  for (unsigned char b : bytes)
    if (!(b < 0x80 || (b >= 0xA0 && b <= 0xDF))) return false;
  return true;
}

// Where the vertical face puts a full-width character's ink relative to the point given to
// TextOutA, as shares of the font height: platforms differ in where a rotated string starts, so
// it is measured once per face, with a black square drawn on a bitmap.
struct InkCentre {
  double x = 0.5;
  double y = 0.5;
};

// Draws ■ in the vertical face on a white bitmap and finds the middle of its ink.
InkCentre MeasureVerticalInk(const std::string& face) {
  constexpr int kHeight = 64;
  constexpr int kSide = 4 * kHeight;
  InkCentre centre;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSide;
  info.bmiHeader.biHeight = -kSide;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const MemoryDc memory(CreateCompatibleDC(nullptr));
  HDC dc = memory.Get();
  const GdiObject bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (dc != nullptr && bitmap.Get() != nullptr && bits != nullptr) {
    const SelectedObject selected(dc, bitmap.Get());
    const RECT all = {0, 0, kSide, kSide};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    {
      Selected font(dc, MakeFont(face, kHeight, true));
      SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
      SetBkMode(dc, TRANSPARENT);
      TextOutA(dc, 2 * kHeight, 2 * kHeight, "\x81\xA1", 2);  // ■
    }
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    int left = kSide, top = kSide, right = -1, bottom = -1;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        if ((pixels[y * kSide + x] & 0xFFFFFF) == 0xFFFFFF) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    if (right >= 0) {
      centre.x = ((left + right + 1) / 2.0 - 2 * kHeight) / kHeight;
      centre.y = ((top + bottom + 1) / 2.0 - 2 * kHeight) / kHeight;
    }
  }
  return centre;
}

// The measure for the face, made when the face is asked for the first time in a row.
const InkCentre& VerticalInk(const std::string& face) {
  static std::string measured;
  static InkCentre centre;
  if (measured != face || measured.empty()) {
    centre = MeasureVerticalInk(face);
    measured = face;
  }
  return centre;
}

// Vertical text (glyph tops facing right, the string running down): its first character centred
// in rect, the rest below it.
void VerticalText(HDC dc, const RECT& rect, const std::string& bytes, int height, const InkCentre& ink) {
  const int x = (rect.left + rect.right) / 2 - static_cast<int>(ink.x * height);
  const int y = (rect.top + rect.bottom) / 2 - static_cast<int>(ink.y * height);
  SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
  TextOutA(dc, x, y, bytes.data(), static_cast<int>(bytes.size()));
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);  // as DrawTextA needs it
}

// Every character of the sheet in its cell: two-byte ones in the vertical face, single-byte ones
// upright; a character hanging below a column goes below its last cell.
void DrawCharacters(HDC dc, const RECT& area, const counter::SheetPlan& plan, const counter::ManuscriptLayout& layout,
                    const std::string& text, int64_t sheet, const std::string& face) {
  const int glyph = static_cast<int>(std::min<int64_t>(plan.cellSize * 4 / 5, 1 << 20));
  const int halfWidth = static_cast<int>(std::min<int64_t>(plan.cellSize * 3 / 4, 1 << 20));
  // Fonts must be selected out of every device context before they go.
  const GdiObject vertical(MakeFont(face, glyph, true));
  const GdiObject upright(MakeFont(face, halfWidth, false));
  const InkCentre& ink = VerticalInk(face);
  SetTextColor(dc, kInk);
  const auto range = layout.CharactersOfSheet(sheet);
  for (size_t i = range.first; i < range.second; ++i) {
    const counter::PlacedCharacter& c = layout.placed[i];
    const std::string bytes = counter::DrawnBytes(text.c_str(), c);
    RECT cell = ToRect(plan.Cell(c.line % layout.linesPerSheet, c.cell));
    if (bytes.empty() || cell.top > area.bottom || cell.right < area.left) continue;
    if (IsSingleByteText(bytes)) {
      SelectObject(dc, upright.Get());
      DrawTextA(dc, bytes.data(), static_cast<int>(bytes.size()), &cell,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    } else {
      SelectObject(dc, vertical.Get());
      VerticalText(dc, cell, bytes, glyph, ink);
    }
  }
  SelectObject(dc, GetStockObject(SYSTEM_FONT));  // the fonts go now
}

// The sheet number "N/M", upright in the middle of the fold, as large as the fold's width allows.
void DrawSheetNumber(HDC dc, const counter::SheetPlan& plan, const std::string& number, const std::string& face) {
  RECT fold = ToRect(plan.Fold());
  const int width = fold.right - fold.left;
  int height = std::max(width * 2 / 5, 1);
  for (int tries = 0; tries < 4; ++tries) {
    const Selected font(dc, MakeFont(face, height, false));
    SIZE extent = {};
    GetTextExtentPoint32A(dc, number.data(), static_cast<int>(number.size()), &extent);
    if (extent.cx > width * 9 / 10 && height > 1) {
      height =
          std::max(1, static_cast<int>(static_cast<int64_t>(height) * width * 9 / 10 / std::max<LONG>(extent.cx, 1)));
      continue;
    }
    SetTextColor(dc, kNumberInk);
    DrawTextA(dc, number.data(), static_cast<int>(number.size()), &fold,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    return;
  }
}

}  // namespace

std::string ManuscriptFaceName() {
  const char* face = g_font.description.lfFaceName;
  if (face[0] == '\0' || face[0] == '@') return kFallbackFace;
  // Asks once per face whether its vertical form is installed.
  static std::string asked, answer;
  if (asked != face) {
    asked = face;
    LOGFONTA wanted = {};
    wanted.lfCharSet = SHIFTJIS_CHARSET;
    std::strncpy(wanted.lfFaceName, ("@" + asked).c_str(), LF_FACESIZE - 1);
    bool found = false;
    const WindowDc screen(nullptr);
    EnumFontFamiliesExA(
        screen.Get(), &wanted,
        [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) -> int {
          *reinterpret_cast<bool*>(found) = true;
          return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    answer = found ? asked : kFallbackFace;
  }
  return answer;
}

void DrawManuscriptSheet(HDC dc, const RECT& area, const counter::ManuscriptLayout& layout, const std::string& text,
                         int64_t sheet, const std::string& face, int lineWidth) {
  const int saved = SaveDC(dc);
  {
    Selected paper(dc, CreateSolidBrush(kPaper));
    PatBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, PATCOPY);
  }
  const counter::SheetPlan plan = counter::PlanSheet(area.left, area.top, area.right - area.left,
                                                     area.bottom - area.top, layout.cellsPerLine, layout.linesPerSheet);
  DrawGrid(dc, area, plan, lineWidth);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  DrawCharacters(dc, area, plan, layout, text, sheet, face);
  DrawSheetNumber(dc, plan, counter::SheetNumberText(sheet, layout.SheetCount()), face);
  RestoreDC(dc, saved);
}
