// Painting: only the rows in the update region are laid out; each is drawn once into an
// off-screen bitmap (runs of characters of one colour with one ExtTextOutA call each, the cell
// backgrounds filled by the same call, or the runs' cells copied from the characters kept as
// drawn; the blank rest of a row written straight into those pixels), and the region is copied
// to the screen in one blit.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "win/support/handles.h"
#include "win/text/view_state.h"

namespace wrenna::textview {
namespace {

constexpr int kRunMax = 256;  // bytes drawn by one call at most

class LinePainter {
 public:
  // bits: dc's bitmap's pixels when the runs may be copied from the kept characters, else null.
  LinePainter(TextView& view, HDC dc, int right, uint32_t* bits) : view_(view), dc_(dc), right_(right), bits_(bits) {
    const bool enabled = IsWindowEnabled(view.window) != FALSE;
    text_ = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    back_ = GetSysColor(COLOR_WINDOW);
    selectedText_ = GetSysColor(COLOR_HIGHLIGHTTEXT);
    selectedBack_ = GetSysColor(COLOR_HIGHLIGHT);
    if (view.focused || (view.style & ES_NOHIDESEL) != 0) {
      selStart_ = view.buffer.SelectionStart();
      selEnd_ = view.buffer.SelectionEnd();
    }
  }

  // Draws one of the text's rows at y, the selection highlighted.
  void PaintTextRow(size_t row, int y) {
    PaintBytes(view_.buffer.Text(), view_.rows.RowStart(row), RowEnd(view_, row), y,
               [this](size_t pos) { return pos >= selStart_ && pos < selEnd_; });
  }

  // Draws a row of the composition's line at y: the clause being converted highlighted, the
  // others underlined (a pixel's gap at each clause's end keeps neighbouring clauses apart).
  void PaintSplicedRow(size_t row, int y) {
    const text::SplicedRows& s = view_.ime.layout;
    const text::Composition& c = view_.ime.composition;
    const size_t begin = s.rows[row].start, end = s.RowEnd(row);
    // The run of the composition that holds pos, or null outside it.
    size_t run = 0;
    const auto runAt = [&](size_t pos) -> const text::ClauseRun* {
      if (pos < s.insertAt || pos >= s.insertEnd) return nullptr;
      while (run + 1 < c.runs.size() && c.runs[run].end <= pos - s.insertAt) ++run;
      return run < c.runs.size() ? &c.runs[run] : nullptr;
    };
    PaintBytes(s.bytes, begin, end, y, [&](size_t pos) {
      const text::ClauseRun* r = runAt(pos);
      return r != nullptr && r->style == text::ClauseStyle::kTarget;
    });
    run = 0;
    const int origin = kMargin - view_.scrollX, bottom = y + view_.metrics.lineHeight;
    const text::ClauseRun* current = nullptr;
    int left = 0, right = 0;
    const auto flush = [&] {
      if (current != nullptr && current->style != text::ClauseStyle::kTarget) {
        Underline(left, right, bottom, current->style);
      }
    };
    WalkBytes(view_, s.bytes, begin, end, [&](size_t pos, size_t n, int x, int w) {
      const text::ClauseRun* r = runAt(pos);
      if (r != current) {
        flush();
        current = r;
        left = origin + x;
      }
      right = origin + x + w - (r != nullptr && pos + n - s.insertAt == r->end ? 1 : 0);
      return origin + x < right_;
    });
    flush();
  }

  void FillBlank(int left, int right, int top, int bottom) { Fill(left, top, right, bottom, back_); }

 private:
  // Draws text[begin, end) as a row at y, margin and blank end of the row included; highlighted(pos)
  // tells which characters are drawn in the highlight colours.
  template <typename Highlighted>
  void PaintBytes(std::string_view text, size_t begin, size_t end, int y, Highlighted highlighted) {
    y_ = y;
    const int origin = kMargin - view_.scrollX;
    const char* data = text.data();
    bool reachedRight = false;
    const int width = WalkBytes(view_, text, begin, end, [&](size_t pos, size_t n, int x, int w) {
      const int left = origin + x;
      if (left >= right_) {
        reachedRight = true;
        return false;
      }
      if (left + w <= 0) return true;
      const bool selected = highlighted(pos);
      const uint8_t b = static_cast<uint8_t>(data[pos]);
      if (b == '\t' || (n == 1 && text::IsLeadByte(b))) {
        Flush();
        DrawCell(left, left + w, selected, b == '\t' ? nullptr : data + pos);
        return true;
      }
      if (count_ > 0 && (selected != runSelected_ || count_ + 2 > kRunMax)) Flush();
      if (count_ == 0) {
        runLeft_ = left;
        runSelected_ = selected;
      }
      bytes_[count_] = data[pos];
      dx_[count_++] = w;
      if (n == 2) {
        bytes_[count_] = data[pos + 1];
        dx_[count_++] = 0;  // a two-byte character's advance is all on its lead byte
      }
      runRight_ = left + w;
      return true;
    });
    Flush();
    if (!reachedRight) FillBlank(std::max(origin + width, 0), right_, y_, y_ + view_.metrics.lineHeight);
    if (origin > 0) FillBlank(0, origin, y_, y_ + view_.metrics.lineHeight);
  }

  // The underline of a composition's run from left to right above bottom: dotted for typed text,
  // solid for a converted clause, thick for the clause being worked on.
  void Underline(int left, int right, int bottom, text::ClauseStyle style) {
    if (style == text::ClauseStyle::kInput) {
      // Every other pixel, in one call: a pattern brush of alternating pixels (clear bits in the
      // text colour, set ones in the background colour).
      static const WORD kRows[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
      const GdiObject pattern(CreateBitmap(8, 8, 1, 1, kRows));
      const GdiObject dots(pattern.Get() != nullptr ? CreatePatternBrush(static_cast<HBITMAP>(pattern.Get()))
                                                    : nullptr);
      const RECT line{left, bottom - 1, right, bottom};
      SetTextColor(dc_, text_);
      SetBkColor(dc_, back_);
      if (dots.Get() != nullptr) FillRect(dc_, &line, static_cast<HBRUSH>(dots.Get()));
    } else {
      Fill(left, bottom - (style == text::ClauseStyle::kTargetInput ? 2 : 1), right, bottom, text_);
    }
  }

  void Fill(int left, int top, int right, int bottom, COLORREF colour) {
    if (left >= right || top >= bottom) return;
    uint32_t pixel = 0;
    if (bits_ != nullptr && PixelOfColour(view_, colour, &pixel)) {
      // Written straight into the pixels, as the fill would write them.
      GdiFlush();
      ForRowsInBuffer(left, top, right, bottom,
                      [pixel](uint32_t* at, int, int, int count) { std::fill_n(at, count, pixel); });
      return;
    }
    SetBkColor(dc_, colour);
    const RECT r{left, top, right, bottom};
    ExtTextOutA(dc_, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  }

  void Flush() {
    if (count_ == 0) return;
    if (!CopyRun()) {
      SetColours(runSelected_);
      const RECT r{runLeft_, y_, runRight_, y_ + view_.metrics.lineHeight};
      ExtTextOutA(dc_, runLeft_, y_, ETO_OPAQUE, &r, bytes_, count_, dx_);
    }
    count_ = 0;
  }

  // The bytes of the run's character at i: a trail byte follows with no advance of its own.
  int CharBytes(int i) const { return i + 1 < count_ && dx_[i + 1] == 0 ? 2 : 1; }

  // Copies the run's cells from the kept characters, the same pixels its drawing leaves; false
  // when one of them is not kept, and the run is drawn (over what was copied of it).
  bool CopyRun() {
    if (bits_ == nullptr) return false;
    const COLORREF text = runSelected_ ? selectedText_ : text_, back = runSelected_ ? selectedBack_ : back_;
    GdiFlush();  // what was drawn before is in the pixels
    int x = runLeft_;
    for (int i = 0; i < count_; i += CharBytes(i)) {
      const int width = dx_[i];
      const uint32_t* cell = GlyphCell(view_, runSelected_, text, back, bytes_ + i, CharBytes(i), width);
      if (cell == nullptr) return false;
      ForRowsInBuffer(x, y_, x + width, y_ + view_.metrics.lineHeight,
                      [this, cell, x, width](uint32_t* at, int y, int left, int count) {
                        std::memcpy(at, cell + static_cast<size_t>(y - y_) * width + (left - x),
                                    static_cast<size_t>(count) * sizeof(uint32_t));
                      });
      x += width;
    }
    return true;
  }

  // Calls write(pixels, y, left, count) for each row y of the rectangle within the back buffer,
  // pixels being its first pixel in the row, from column left on, count of them.
  template <class WriteRow>
  void ForRowsInBuffer(int left, int top, int right, int bottom, WriteRow write) {
    const int stride = view_.backSize.cx;
    left = std::max(left, 0), right = std::min(right, stride);
    top = std::max(top, 0), bottom = std::min<int>(bottom, view_.backSize.cy);
    for (int y = top; y < bottom && left < right; ++y) {
      write(bits_ + static_cast<size_t>(y) * stride + left, y, left, right - left);
    }
  }

  // A cell drawn on its own: a tab (bytes null) or a lone lead byte, clipped to its cell.
  void DrawCell(int left, int right, bool selected, const char* bytes) {
    SetColours(selected);
    const RECT r{left, y_, right, y_ + view_.metrics.lineHeight};
    ExtTextOutA(dc_, left, y_, ETO_OPAQUE | ETO_CLIPPED, &r, bytes, bytes != nullptr ? 1 : 0, nullptr);
  }

  void SetColours(bool selected) {
    SetTextColor(dc_, selected ? selectedText_ : text_);
    SetBkColor(dc_, selected ? selectedBack_ : back_);
  }

  TextView& view_;
  HDC dc_;
  int right_;
  uint32_t* bits_;
  int y_ = 0;
  COLORREF text_, back_, selectedText_, selectedBack_;
  size_t selStart_ = 0, selEnd_ = 0;  // the selection drawn; empty when it is hidden
  char bytes_[kRunMax];
  INT dx_[kRunMax];
  int count_ = 0;  // bytes in the run being collected
  int runLeft_ = 0, runRight_ = 0;
  bool runSelected_ = false;
};

// A bitmap of cx x cy pixels for drawing what goes to target: on a screen of 32 bits a pixel, a
// section of 32-bit pixels whose pixels *bits receives (the same pixels as the screen's own kind
// of bitmap, and the characters can be copied into it); else the screen's kind, and *bits is null.
HBITMAP CreateBackBitmap(HDC target, int cx, int cy, uint32_t** bits) {
  *bits = nullptr;
  if (GetDeviceCaps(target, BITSPIXEL) * GetDeviceCaps(target, PLANES) != 32) {
    return CreateCompatibleBitmap(target, cx, cy);
  }
  return CreatePixelBitmap(target, cx, cy, bits);
}

// Makes the back buffer at least the client's size; false when it cannot be had.
bool EnsureBackBuffer(TextView& view, HDC target, int cx, int cy) {
  if (view.backBitmap != nullptr && view.backSize.cx >= cx && view.backSize.cy >= cy) return true;
  cx = std::max(cx, 1);
  cy = std::max(cy, 1);
  uint32_t* bits = nullptr;
  HBITMAP bitmap = CreateBackBitmap(target, cx, cy, &bits);
  if (bitmap == nullptr) return false;
  SelectInPlaceOf(view.dc, bitmap, view.backBitmap);
  view.backBits = bits;
  view.backSize = SIZE{cx, cy};
  return true;
}

// Draws the rows that meet area; bits: dc's bitmap's pixels, when they may be written.
void DrawArea(TextView& view, HDC dc, const RECT& client, const RECT& area, uint32_t* bits) {
  LinePainter painter(view, dc, client.right, bits);
  const int lineHeight = view.metrics.lineHeight;
  const size_t rows = ScreenRowCount(view);
  int y = std::max<int>(0, area.top / lineHeight * lineHeight);
  for (size_t row = view.topLine + y / lineHeight; row < rows && y < area.bottom; ++row, y += lineHeight) {
    const ScreenRow shown = RowOnScreen(view, row);
    if (shown.spliced) painter.PaintSplicedRow(shown.row, y);
    else painter.PaintTextRow(shown.row, y);
  }
  painter.FillBlank(0, client.right, y, std::max<int>(area.bottom, y));
}

}  // namespace

void Paint(TextView& view) {
  PAINTSTRUCT ps;
  HDC target = BeginPaint(view.window, &ps);
  if (target == nullptr) return;
  RECT client;
  GetClientRect(view.window, &client);
  if (EnsureBackBuffer(view, target, client.right, client.bottom)) {
    DrawArea(view, view.dc, client, ps.rcPaint, view.backBits);
    BitBlt(target, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
           ps.rcPaint.bottom - ps.rcPaint.top, view.dc, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
  } else {
    // No memory for the bitmap: draw straight to the screen.
    HGDIOBJ previous = SelectObject(target, GetCurrentObject(view.dc, OBJ_FONT));
    DrawArea(view, target, client, ps.rcPaint, nullptr);
    SelectObject(target, previous);
  }
  EndPaint(view.window, &ps);
}

HBITMAP CreatePixelBitmap(HDC dc, int cx, int cy, uint32_t** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = cx;
  info.bmiHeader.biHeight = -cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  *bits = bitmap != nullptr ? static_cast<uint32_t*>(pixels) : nullptr;
  return bitmap;
}

void SelectInPlaceOf(HDC dc, HBITMAP bitmap, HBITMAP& held) {
  SelectObject(dc, bitmap);
  if (held != nullptr) DeleteObject(held);
  held = bitmap;
}

void InvalidateAll(TextView& view) {
  if (view.redraw) InvalidateRect(view.window, nullptr, FALSE);
}

void InvalidateOffsets(TextView& view, size_t from, size_t to) {
  InvalidateRows(view, ScreenRowOfOffset(view, from), ScreenRowOfOffset(view, to));
}

void InvalidateRows(TextView& view, size_t first, size_t last) {
  if (!view.redraw) return;
  RECT client;
  GetClientRect(view.window, &client);
  const long long lineHeight = view.metrics.lineHeight;
  const long long top = (static_cast<long long>(first) - view.topLine) * lineHeight;
  const long long bottom =
      last == SIZE_MAX ? client.bottom : (static_cast<long long>(last) - view.topLine + 1) * lineHeight;
  RECT r{0, static_cast<LONG>(std::max<long long>(top, 0)), client.right,
         static_cast<LONG>(std::min<long long>(bottom, client.bottom))};
  if (r.top < r.bottom) InvalidateRect(view.window, &r, FALSE);
}

void FreeBackBuffer(TextView& view) {
  if (view.backBitmap == nullptr) return;
  SelectObject(view.dc, view.initialBitmap);
  DeleteObject(view.backBitmap);
  view.backBitmap = nullptr;
  view.backBits = nullptr;
  view.backSize = SIZE{0, 0};
}

}  // namespace wrenna::textview
