// Scroll bars, scrolling (vertically by lines, horizontally by pixels), the caret and focus.
#include "win/text/view_state.h"

#include <algorithm>
#include <cstdlib>

namespace wrenna::textview {
namespace {

long long MaxTopLine(const TextView& view) {
  return std::max<long long>(0, static_cast<long long>(ScreenRowCount(view)) - VisibleLines(view));
}

// The horizontal extent: the widest row there is, with the margins and room for the caret after
// it. Unwrapped, it is rounded up, so that typing at the end of the widest line rarely changes the
// scroll bar; wrapped, rows overflow only where they cannot wrap (or hang), and the bar stays
// disabled while nothing does: a row that fills the width up to the right margin fits, since the
// one-pixel caret after it stands in that margin.
int HorizontalExtent(const TextView& view) {
  if (Wraps(view)) return ScreenWidest(view) + 2 * kMargin;
  const int needed = ScreenWidest(view) + view.metrics.averageWidth + 2 * kMargin;
  return (needed + kExtentStep - 1) / kExtentStep * kExtentStep;
}

long long MaxScrollX(const TextView& view) { return std::max(0, HorizontalExtent(view) - ClientWidth(view)); }

// What a bar shows for its current values.
BarLook LookOf(const TextView& view, int bar) {
  SCROLLBARINFO info{};
  info.cbSize = sizeof info;
  if (!GetScrollBarInfo(view.window, bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, &info)) return BarLook{};
  return BarLook{info.xyThumbTop, info.xyThumbBottom, info.rgstate[0]};
}

// Sets a scroll bar's values without drawing it; when its thumb or state changes, a refresh is
// posted. While the text fits, the range is one larger than the page, so that the bar never turns
// disabled: under Wine, turning a bar disabled or enabled again draws it on the spot, which costs
// more than all the rest of setting a text. A wrapped view's horizontal bar is the exception: it
// is disabled from the start and stays so while nothing lies beyond the window (disabled marks it
// so in last, whatever the page).
void SetBar(TextView& view, int bar, ScrollBarState& last, int max, int page, int pos, bool disabled = false) {
  const int wantedMax = disabled ? -2 : max, wantedPage = disabled ? 0 : page, wantedPos = disabled ? 0 : pos;
  if (last.max == wantedMax && last.page == wantedPage && last.pos == wantedPos) return;
  last.max = wantedMax;
  last.page = wantedPage;
  last.pos = wantedPos;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (disabled ? SIF_DISABLENOSCROLL : 0);
  info.nMin = 0;
  info.nMax = disabled ? 0 : std::max(max, page);
  info.nPage = disabled ? 1 : static_cast<UINT>(page);
  info.nPos = disabled ? 0 : pos;
  SetScrollInfo(view.window, bar, &info, FALSE);
  last.stale = !(LookOf(view, bar) == last.drawn);
  if (last.stale && !view.barRefreshPosted) {
    view.barRefreshPosted = PostMessageA(view.window, kRefreshScrollBars, 0, 0) != FALSE;
    if (!view.barRefreshPosted) RefreshScrollBars(view);
  }
}

// Has the standard bar draw itself as it stands: its values are given again after a different
// page, since setting unchanged values draws nothing.
void RedrawBar(TextView& view, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  GetScrollInfo(view.window, bar, &info);
  SCROLLINFO other = info;
  other.nPage = info.nPage > 0 ? info.nPage - 1 : 1;
  SetScrollInfo(view.window, bar, &other, FALSE);
  SetScrollInfo(view.window, bar, &info, TRUE);
}

// Moves the client area's pixels by (dx, dy) and invalidates what they uncover; a move that
// uncovers more than half the window repaints it all (under Wine, moving the pixels costs about
// what painting half a window of text costs).
void ScrollPixels(TextView& view, int dx, int dy) {
  if (!view.redraw) return;
  RECT client;
  GetClientRect(view.window, &client);
  if (2 * std::abs(dx) > client.right || 2 * std::abs(dy) > client.bottom) {
    InvalidateAll(view);
    return;
  }
  ScrollWindowEx(view.window, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  view.caretPlaced = false;  // the caret may have moved with the pixels
}

// Repaints the selection when its visibility depends on the focus.
void RepaintHiddenSelection(TextView& view) {
  if ((view.style & ES_NOHIDESEL) != 0 || !view.buffer.HasSelection()) return;
  InvalidateOffsets(view, view.buffer.SelectionStart(), view.buffer.SelectionEnd());
}

int TrackPosition(TextView& view, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS;
  GetScrollInfo(view.window, bar, &info);
  return info.nTrackPos;
}

}  // namespace

int VisibleLines(const TextView& view) {
  RECT client;
  GetClientRect(view.window, &client);
  return std::max(1, static_cast<int>(client.bottom) / view.metrics.lineHeight);
}

int ClientWidth(const TextView& view) {
  RECT client;
  GetClientRect(view.window, &client);
  return client.right;
}

int TextAreaWidth(const TextView& view) { return ClientWidth(view) - 2 * kMargin; }

void UpdateScrollBars(TextView& view) {
  if (!view.redraw) return;
  if ((view.style & WS_VSCROLL) != 0) {
    SetBar(view, SB_VERT, view.vertical, static_cast<int>(ScreenRowCount(view)) - 1, VisibleLines(view), view.topLine);
  }
  if ((view.style & WS_HSCROLL) != 0) {
    const int extent = HorizontalExtent(view), page = ClientWidth(view);
    SetBar(view, SB_HORZ, view.horizontal, extent - 1, page, view.scrollX, Wraps(view) && extent <= page);
  }
}

void RefreshScrollBars(TextView& view) {
  view.barRefreshPosted = false;
  // While the user drags on a bar, the standard bar draws itself, pressed parts and all.
  const bool tracking = GetCapture() == view.window && !view.selecting;
  for (const int bar : {SB_VERT, SB_HORZ}) {
    ScrollBarState& state = bar == SB_VERT ? view.vertical : view.horizontal;
    if (!state.stale) continue;
    if (tracking || !DrawScrollBarInterior(view, bar)) RedrawBar(view, bar);
    state.drawn = LookOf(view, bar);
    state.stale = false;
  }
}

void ScrollToLine(TextView& view, long long line) {
  const int top = view.topLine;
  ScrollViewToLine(view, line);
  if (view.topLine != top) PlaceCaret(view);
}

void ScrollViewToLine(TextView& view, long long line) {
  const int top = static_cast<int>(std::clamp<long long>(line, 0, MaxTopLine(view)));
  if (top == view.topLine) return;
  const long long rows = static_cast<long long>(view.topLine) - top;
  view.topLine = top;
  ScrollPixels(view, 0, static_cast<int>(std::clamp<long long>(rows * view.metrics.lineHeight, -(1 << 20), 1 << 20)));
  UpdateScrollBars(view);
}

void ScrollToX(TextView& view, long long x) {
  const int left = static_cast<int>(std::clamp<long long>(x, 0, MaxScrollX(view)));
  if (left == view.scrollX) return;
  const int dx = view.scrollX - left;
  view.scrollX = left;
  ScrollPixels(view, dx, 0);
  UpdateScrollBars(view);
  PlaceCaret(view);
}

void ScrollCaretIntoView(TextView& view) {
  const ScreenPlace caret = CaretPlace(view);
  const long long line = static_cast<long long>(caret.row);
  const long long visible = VisibleLines(view);
  if (line < view.topLine) ScrollViewToLine(view, line);
  else if (line >= view.topLine + visible) ScrollViewToLine(view, line - visible + 1);

  const int x = caret.x;
  const int width = TextAreaWidth(view);
  if (width > 0) {
    if (x < view.scrollX) ScrollToX(view, x - width / 3);
    else if (x >= view.scrollX + width) ScrollToX(view, x - width * 2 / 3);
  }
  UpdateScrollBars(view);
  PlaceCaret(view);
}

POINT ClientPointOf(TextView& view, size_t row, size_t offset) {
  return ClientPointOf(view, PlaceOfOffset(view, row, offset));
}

POINT ClientPointOf(const TextView& view, ScreenPlace place) {
  const int x = kMargin - view.scrollX + place.x;
  const int y = static_cast<int>((static_cast<long long>(place.row) - view.topLine) * view.metrics.lineHeight);
  return POINT{x, y};
}

void PlaceCaret(TextView& view) {
  if (!view.focused) return;
  const POINT at = CaretPoint(view);
  // Setting the caret where it stands still hides and draws it; a composition may move without it.
  if (view.caretPlaced && at.x == view.caretAt.x && at.y == view.caretAt.y && !view.ime.composing) return;
  SetCaretPos(at.x, at.y);
  PlaceImeWindows(view, at);
  view.caretPlaced = true;
  view.caretAt = at;
}

void MakeCaret(TextView& view) {
  CreateCaret(view.window, nullptr, 1, view.metrics.lineHeight);
  view.caretPlaced = false;
}

void OnSetFocus(TextView& view) {
  view.focused = true;
  MakeCaret(view);
  PlaceCaret(view);
  ShowCaret(view.window);
  RepaintHiddenSelection(view);
  Notify(view, EN_SETFOCUS);
}

void OnKillFocus(TextView& view) {
  view.focused = false;
  view.pendingLead = 0;
  DestroyCaret();
  RepaintHiddenSelection(view);
  Notify(view, EN_KILLFOCUS);
}

LRESULT OnScrollBar(TextView& view, int bar, int request) {
  const bool vertical = bar == SB_VERT;
  const long long position = vertical ? view.topLine : view.scrollX;
  const long long step = vertical ? 1 : view.metrics.averageWidth;
  const long long page = vertical ? VisibleLines(view) : std::max(1, TextAreaWidth(view));
  long long target = position;
  switch (request) {
    case SB_LINEUP: target -= step; break;
    case SB_LINEDOWN: target += step; break;
    case SB_PAGEUP: target -= page; break;
    case SB_PAGEDOWN: target += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: target = TrackPosition(view, bar); break;
    case SB_TOP: target = 0; break;
    case SB_BOTTOM: target = vertical ? MaxTopLine(view) : MaxScrollX(view); break;
    default: return 0;
  }
  if (vertical) ScrollToLine(view, target);
  else ScrollToX(view, target);
  return vertical ? view.topLine - position : view.scrollX - position;
}

void OnMouseWheel(TextView& view, int delta) {
  UINT linesPerNotch = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &linesPerNotch, 0);
  if (linesPerNotch == 0) return;
  const long long perNotch = linesPerNotch == WHEEL_PAGESCROLL ? VisibleLines(view) : linesPerNotch;
  view.wheelRemainder += delta;
  const int notches = view.wheelRemainder / WHEEL_DELTA;
  view.wheelRemainder -= notches * WHEEL_DELTA;
  ScrollToLine(view, view.topLine - notches * perNotch);
}

void RefreshView(TextView& view) {
  if (Wraps(view) && WrapWidth(view) != view.rows.Width()) Rewrap(view);
  ScrollToLine(view, view.topLine);
  ScrollToX(view, view.scrollX);
  UpdateScrollBars(view);
  InvalidateAll(view);
  PlaceCaret(view);
}

}  // namespace wrenna::textview
