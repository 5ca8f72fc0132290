// Font metrics and character widths, and positions within a line. Widths come from the font
// through the ANSI measuring call, one-byte characters measured when the font is set, two-byte
// characters when first met; a line is laid out by walking its characters from its start.
#include <algorithm>

#include "core/text/sjis.h"
#include "win/text/view_state.h"

namespace wrenna::textview {
namespace {

// Index of a two-byte character in pairWidths.
size_t PairIndex(uint8_t lead, uint8_t trail) {
  const size_t row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
  return row * 189 + (trail - 0x40);
}

int MeasureBytes(HDC dc, const char* p, int n) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, p, n, &size);
  return static_cast<int>(size.cx);
}

}  // namespace

void ApplyFont(TextView& view, HFONT font) {
  view.font = font;
  SelectObject(view.dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(view.dc, &tm);
  view.metrics.lineHeight = std::max<int>(1, tm.tmHeight);
  view.metrics.averageWidth = std::max<int>(1, tm.tmAveCharWidth);
  for (int b = 1; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    // A lead byte met alone (not followed by a trail byte) is drawn as one narrow cell.
    const int width = text::IsLeadByte(static_cast<uint8_t>(b)) ? 0 : MeasureBytes(view.dc, &byte, 1);
    view.byteWidths[b] = static_cast<uint16_t>(width > 0 ? width : view.metrics.averageWidth);
  }
  view.byteWidths[0] = static_cast<uint16_t>(view.metrics.averageWidth);
  std::fill(view.pairWidths.begin(), view.pairWidths.end(), 0);
  view.widestLine = 0;
}

int CharWidth(TextView& view, const char* p, size_t n) {
  const uint8_t lead = static_cast<uint8_t>(p[0]);
  if (n == 1) return view.byteWidths[lead];
  uint16_t& width = view.pairWidths[PairIndex(lead, static_cast<uint8_t>(p[1]))];
  if (width == 0) width = static_cast<uint16_t>(std::max(1, MeasureBytes(view.dc, p, 2)));
  return width;
}

int NextTabStop(const TextView& view, int x) {
  const int tabWidth = kTabStopChars * view.metrics.averageWidth;
  return (x / tabWidth + 1) * tabWidth;
}

int XOfOffset(TextView& view, size_t offset) {
  const size_t line = view.buffer.LineOfOffset(offset);
  return WalkLine(view, line, [offset](size_t pos, size_t, int, int) { return pos < offset; });
}

size_t OffsetAtX(TextView& view, size_t line, int x) {
  size_t found = view.buffer.LineStart(line) + view.buffer.LineLength(line);
  WalkLine(view, line, [&](size_t pos, size_t, int left, int width) {
    if (x < left + width / 2) {
      found = pos;
      return false;
    }
    return true;
  });
  return found;
}

int LineWidth(TextView& view, size_t line) {
  const int width = WalkLine(view, line, [](size_t, size_t, int, int) { return true; });
  view.widestLine = std::max(view.widestLine, width);
  return width;
}

}  // namespace wrenna::textview
