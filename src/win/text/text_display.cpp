// The messages about showing the text: painting, font, redraw, size, scrolling, focus and the
// dialog code.
#include <windowsx.h>

#include "win/text/view_state.h"

namespace wrenna::textview {
namespace {

// WM_SETFONT: the new font applies at once; the view is repainted (at once when redraw is set).
void SetFont(TextView& view, HFONT font, bool redraw) {
  ApplyFont(view, font);
  Rewrap(view);
  if (view.focused) {
    DestroyCaret();
    MakeCaret(view);
    ShowCaret(view.window);
  }
  RefreshView(view);
  if (redraw && view.redraw) UpdateWindow(view.window);
}

// WM_SETREDRAW: while off, nothing is painted and the scroll bars stay; back on, one repaint.
void SetRedraw(TextView& view, bool on) {
  if (view.redraw == on) return;
  view.redraw = on;
  if (on) RefreshView(view);
}

// EM_POSFROMCHAR: client coordinates of the character at offset; -1 past the last character.
LRESULT PositionOfOffset(TextView& view, size_t offset) {
  if (offset >= view.buffer.Length()) return -1;
  const size_t at = view.buffer.SnapDown(offset);
  const POINT point = ClientPointOf(view, view.rows.RowOfOffset(at), at);
  return MAKELRESULT(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

// EM_CHARFROMPOS: the character start nearest to a client point, and its line.
LRESULT OffsetOfPosition(TextView& view, int x, int y) {
  const size_t offset = OffsetAtPoint(view, x, y);
  return MAKELRESULT(static_cast<WORD>(offset), static_cast<WORD>(view.buffer.LineOfOffset(offset)));
}

// kSetKinsokuSet: a new set rewraps the rows (the text at the top stays at the top).
void SetKinsokuSet(TextView& view, const char* set) {
  const std::string_view bytes = set != nullptr ? std::string_view(set) : std::string_view();
  if (bytes == view.breakRules.KinsokuSet()) return;
  view.breakRules = text::LineBreakRules(bytes);
  Rewrap(view);
  RefreshView(view);
}

// A setting (font smoothing, for one) or the screen's depth changed: the characters are drawn
// and kept anew, and the back buffer is made again in the kind the screen now takes.
void RenewDrawing(TextView& view) {
  ForgetGlyphCells(view);
  FreeBackBuffer(view);
  InvalidateAll(view);
}

LRESULT DialogCode(const TextView& view) {
  LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
  if ((view.style & ES_MULTILINE) != 0) code |= DLGC_WANTALLKEYS;
  return code;
}

}  // namespace

bool HandleViewMessage(TextView& view, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_PAINT: Paint(view); return true;
    case WM_NCPAINT: return PaintFrame(view);
    case WM_ERASEBKGND: *result = 1; return true;  // painting covers the whole client area
    case WM_SETFONT: SetFont(view, reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0); return true;
    case WM_GETFONT: *result = reinterpret_cast<LRESULT>(view.font); return true;
    case WM_SETREDRAW: SetRedraw(view, wParam != 0); return true;
    case WM_SIZE: RefreshView(view); return true;
    case WM_VSCROLL: OnScrollBar(view, SB_VERT, LOWORD(wParam)); return true;
    case WM_HSCROLL: OnScrollBar(view, SB_HORZ, LOWORD(wParam)); return true;
    case WM_MOUSEWHEEL: OnMouseWheel(view, GET_WHEEL_DELTA_WPARAM(wParam)); return true;
    case EM_SCROLL: *result = MAKELRESULT(OnScrollBar(view, SB_VERT, static_cast<int>(wParam)), TRUE); return true;
    case EM_LINESCROLL:
      ScrollToLine(view, view.topLine + static_cast<int>(lParam));
      ScrollToX(view, view.scrollX + static_cast<long long>(static_cast<int>(wParam)) * view.metrics.averageWidth);
      *result = TRUE;
      return true;
    case EM_POSFROMCHAR: *result = PositionOfOffset(view, wParam); return true;
    case EM_CHARFROMPOS: *result = OffsetOfPosition(view, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return true;
    case EM_GETFIRSTVISIBLELINE: *result = view.topLine; return true;
    case WM_SETFOCUS: OnSetFocus(view); return true;
    case WM_KILLFOCUS: OnKillFocus(view); return true;
    case WM_ENABLE:
    case WM_SYSCOLORCHANGE: InvalidateAll(view); return true;
    case WM_THEMECHANGED: CloseBarTheme(view); return false;  // the frame is drawn anew as usual
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE: RenewDrawing(view); return false;
    case kRefreshScrollBars: RefreshScrollBars(view); return true;
    case kSetKinsokuSet: SetKinsokuSet(view, reinterpret_cast<const char*>(lParam)); return true;
    case WM_GETDLGCODE: *result = DialogCode(view); return true;
    default: return false;
  }
}

}  // namespace wrenna::textview
