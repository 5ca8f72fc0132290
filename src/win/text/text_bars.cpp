// The frame and the scroll bars as the window shows them. The standard bars keep the values, the
// hit testing and the dragging; while a visual style is active the control draws what they show
// itself, with the style's own parts in the standard bar's geometry, so that they look as the
// standard ones do. The standard drawing draws a bar's arrows again each time its thumb moves,
// which under Wine costs several ms; a moved thumb here draws only the track and the thumb.
#include <windows.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>

#include "win/support/handles.h"
#include "win/text/view_state.h"

namespace wrenna::textview {
namespace {

constexpr int kMinimumTrack = 4;  // the standard bar's least room between its arrows

// The control's window DC, frame included, for the time of one drawing.
using FrameDc = WindowLoan<HDC, GetWindowDC, ReleaseDC>;

// The style's scroll bar parts for the view, opened once and kept (opening them costs about as much
// as drawing a thumb); null when no visual style is active.
HTHEME BarThemeOf(TextView& view) {
  if (view.barTheme == nullptr && IsAppThemed()) view.barTheme = OpenThemeData(view.window, L"SCROLLBAR");
  return view.barTheme;
}

// One bar in window coordinates, as the standard bar lays it out and what its parts show.
struct BarParts {
  bool shown = false;
  bool vertical = true;
  RECT bar{};
  int arrow = 0;                      // the length of each arrow button (Wine reports the
                                      // thumb's as dxyLineButton)
  int thumbTop = 0, thumbBottom = 0;  // from the bar's top (left); thumbTop 0: no thumb
  DWORD state[CCHILDREN_SCROLLBAR + 1]{};
};

// The bar's length along its direction, arrows included.
int Length(const BarParts& parts) {
  return parts.vertical ? parts.bar.bottom - parts.bar.top : parts.bar.right - parts.bar.left;
}

BarParts PartsOf(HWND window, int bar) {
  BarParts parts;
  SCROLLBARINFO info{};
  info.cbSize = sizeof info;
  if (!GetScrollBarInfo(window, bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, &info)) return parts;
  if ((info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) != 0) return parts;
  RECT frame;
  GetWindowRect(window, &frame);
  parts.shown = !IsRectEmpty(&info.rcScrollBar);
  parts.vertical = bar == SB_VERT;
  parts.bar = info.rcScrollBar;
  OffsetRect(&parts.bar, -frame.left, -frame.top);
  // The arrows are as long as the bars are wide, less where the bar is too short for both.
  const int length = Length(parts);
  const int arrow = GetSystemMetrics(SM_CXVSCROLL);
  parts.arrow = length > 2 * arrow + kMinimumTrack ? arrow : std::max(0, (length - kMinimumTrack) / 2);
  parts.thumbTop = info.xyThumbTop;
  parts.thumbBottom = info.xyThumbBottom;
  for (int i = 0; i <= CCHILDREN_SCROLLBAR; ++i) parts.state[i] = info.rgstate[i];
  return parts;
}

// The stretch [from, to) along the bar, across its whole width.
RECT Stretch(const BarParts& parts, int from, int to) {
  RECT r = parts.bar;
  if (parts.vertical) r.bottom = r.top + to, r.top += from;
  else r.right = r.left + to, r.left += from;
  return r;
}

// The style's state of a part (normal, hot, pressed or disabled) from what the bar reports.
int PartState(const BarParts& parts, int part, bool disabled, int normal) {
  if (disabled) return normal + 3;
  if ((parts.state[part] & STATE_SYSTEM_PRESSED) != 0) return normal + 2;
  if ((parts.state[part] & STATE_SYSTEM_HOTTRACKED) != 0) return normal + 1;
  return normal;
}

// What the style draws for a track part (SBP_LOWERTRACKHORZ to SBP_UPPERTRACKVERT) in a state
// (SCRBS_NORMAL to SCRBS_DISABLED), across pixels wide: found by drawing it once at twice its own
// length (every pixel of its image then shows) and looking whether one colour came out; a part
// that lets its background show through is not plain.
const TrackLook& TrackLookOf(TextView& view, HDC dc, int part, int state, int across, bool vertical) {
  TrackLook& look = view.trackLooks[static_cast<size_t>((part - SBP_LOWERTRACKHORZ) * 4 + (state - 1))];
  if (look.across == across) return look;
  look = TrackLook{across, false, 0};
  HTHEME theme = view.barTheme;
  SIZE own{};
  if (IsThemeBackgroundPartiallyTransparent(theme, part, state) ||
      FAILED(GetThemePartSize(theme, dc, part, state, nullptr, TS_TRUE, &own))) {
    return look;
  }
  const int length = 2 * std::max<int>(8, vertical ? own.cy : own.cx);
  const int cx = vertical ? across : length, cy = vertical ? length : across;
  const MemoryDc memory(CreateCompatibleDC(dc));
  if (memory.Get() == nullptr) return look;
  uint32_t* bits = nullptr;
  const GdiObject bitmap(CreatePixelBitmap(memory.Get(), cx, cy, &bits));
  if (bitmap.Get() == nullptr) return look;
  const SelectedObject selected(memory.Get(), bitmap.Get());
  const RECT r{0, 0, cx, cy};
  if (SUCCEEDED(DrawThemeBackground(theme, memory.Get(), part, state, &r, nullptr))) {
    GdiFlush();
    const uint32_t first = bits[0];
    look.plain = std::all_of(bits, bits + static_cast<size_t>(cx) * cy, [first](uint32_t p) { return p == first; });
    look.colour = RGB((first >> 16) & 0xFF, (first >> 8) & 0xFF, first & 0xFF);
  }
  return look;
}

void DrawPart(HWND window, HTHEME theme, HDC dc, int part, int state, RECT r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (IsThemeBackgroundPartiallyTransparent(theme, part, state)) DrawThemeParentBackground(window, dc, &r);
  DrawThemeBackground(theme, dc, part, state, &r, nullptr);
}

// A track part: one fill where the style draws it as one colour (drawing its image costs as much
// as a fill per pixel line under Wine), else as the style draws it.
void DrawTrack(TextView& view, HDC dc, const BarParts& parts, int part, int state, RECT r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  const int across = parts.vertical ? parts.bar.right - parts.bar.left : parts.bar.bottom - parts.bar.top;
  const bool known = state >= SCRBS_NORMAL && state <= SCRBS_DISABLED;
  const TrackLook* look = known ? &TrackLookOf(view, dc, part, state, across, parts.vertical) : nullptr;
  if (look == nullptr || !look->plain) {
    DrawPart(view.window, view.barTheme, dc, part, state, r);
    return;
  }
  const COLORREF previous = SetBkColor(dc, look->colour);
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  SetBkColor(dc, previous);
}

void DrawArrows(HWND window, HTHEME theme, HDC dc, const BarParts& parts) {
  if (parts.arrow <= 0) return;
  const bool disabled = !IsWindowEnabled(window);
  const int first = parts.vertical ? ABS_UPNORMAL : ABS_LEFTNORMAL;
  const int second = parts.vertical ? ABS_DOWNNORMAL : ABS_RIGHTNORMAL;
  const int length = Length(parts);
  DrawPart(window, theme, dc, SBP_ARROWBTN, PartState(parts, 1, disabled, first), Stretch(parts, 0, parts.arrow));
  DrawPart(window, theme, dc, SBP_ARROWBTN, PartState(parts, 5, disabled, second),
           Stretch(parts, length - parts.arrow, length));
}

// The track between the arrows and the thumb on it, with its gripper where it fits.
void DrawInterior(TextView& view, HDC dc, const BarParts& parts) {
  const HWND window = view.window;
  const HTHEME theme = view.barTheme;
  const bool disabled = !IsWindowEnabled(window);
  const int end = Length(parts) - parts.arrow;
  const int upper = parts.vertical ? SBP_UPPERTRACKVERT : SBP_UPPERTRACKHORZ;
  const int lower = parts.vertical ? SBP_LOWERTRACKVERT : SBP_LOWERTRACKHORZ;
  const int thumbPart = parts.vertical ? SBP_THUMBBTNVERT : SBP_THUMBBTNHORZ;
  const int gripper = parts.vertical ? SBP_GRIPPERVERT : SBP_GRIPPERHORZ;
  if (parts.thumbTop > 0) {
    DrawTrack(view, dc, parts, upper, PartState(parts, 2, disabled, SCRBS_NORMAL),
              Stretch(parts, parts.arrow, parts.thumbTop));
    const int thumbState = PartState(parts, 3, disabled, SCRBS_NORMAL);
    RECT thumb = Stretch(parts, parts.thumbTop, parts.thumbBottom);
    DrawPart(window, theme, dc, thumbPart, thumbState, thumb);
    SIZE grip{};
    MARGINS margins{};
    const int room = parts.thumbBottom - parts.thumbTop;
    if (SUCCEEDED(GetThemePartSize(theme, dc, gripper, thumbState, nullptr, TS_DRAW, &grip)) &&
        SUCCEEDED(GetThemeMargins(theme, dc, thumbPart, thumbState, TMT_CONTENTMARGINS, &thumb, &margins))) {
      const bool fits = parts.vertical ? grip.cy <= room - margins.cyTopHeight - margins.cyBottomHeight
                                       : grip.cx <= room - margins.cxLeftWidth - margins.cxRightWidth;
      if (fits) DrawThemeBackground(theme, dc, gripper, thumbState, &thumb, nullptr);
    }
  }
  const int from = parts.thumbTop > 0 ? parts.thumbBottom : parts.arrow;
  DrawTrack(view, dc, parts, lower, PartState(parts, 4, disabled, SCRBS_NORMAL), Stretch(parts, from, end));
}

// Whether the control draws its whole frame itself: a thin border and a sunken client edge
// around scroll bars, as its owners make it; any other frame is left to the default handling.
bool DrawsOwnFrame(const TextView& view) {
  const LONG_PTR ex = GetWindowLongPtrA(view.window, GWL_EXSTYLE);
  return (view.style & (WS_VSCROLL | WS_HSCROLL)) != 0 && (view.style & (WS_DLGFRAME | WS_THICKFRAME)) == 0 &&
         (ex & (WS_EX_DLGMODALFRAME | WS_EX_STATICEDGE | WS_EX_LEFTSCROLLBAR | WS_EX_LAYOUTRTL)) == 0;
}

}  // namespace

bool DrawScrollBarInterior(TextView& view, int bar) {
  const HTHEME theme = BarThemeOf(view);
  if (theme == nullptr) return false;
  const BarParts parts = PartsOf(view.window, bar);
  if (!parts.shown) return true;
  FrameDc dc(view.window);
  if (dc.Get() != nullptr) DrawInterior(view, dc.Get(), parts);
  return true;
}

bool PaintFrame(TextView& view) {
  if (!DrawsOwnFrame(view)) return false;
  const HTHEME theme = BarThemeOf(view);
  if (theme == nullptr) return false;
  FrameDc dc(view.window);
  if (dc.Get() == nullptr) return true;
  RECT r;
  GetWindowRect(view.window, &r);
  OffsetRect(&r, -r.left, -r.top);
  const LONG_PTR ex = GetWindowLongPtrA(view.window, GWL_EXSTYLE);
  if ((view.style & WS_BORDER) != 0) {
    FrameRect(dc.Get(), &r, GetSysColorBrush((ex & WS_EX_CLIENTEDGE) != 0 ? COLOR_3DFACE : COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if ((ex & WS_EX_CLIENTEDGE) != 0) DrawEdge(dc.Get(), &r, EDGE_SUNKEN, BF_RECT);
  const BarParts vertical = PartsOf(view.window, SB_VERT), horizontal = PartsOf(view.window, SB_HORZ);
  for (const BarParts* parts : {&vertical, &horizontal}) {
    if (!parts->shown) continue;
    DrawArrows(view.window, theme, dc.Get(), *parts);
    DrawInterior(view, dc.Get(), *parts);
  }
  if (vertical.shown && horizontal.shown) {
    // The bars reach one pixel into the corner, which leaves that pixel to them.
    const RECT corner{vertical.bar.left + 1, horizontal.bar.top + 1, vertical.bar.right, horizontal.bar.bottom};
    FillRect(dc.Get(), &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  return true;
}

void CloseBarTheme(TextView& view) {
  if (view.barTheme != nullptr) CloseThemeData(view.barTheme);
  view.barTheme = nullptr;
  view.trackLooks = {};
}

}  // namespace wrenna::textview
