// Font metrics and character widths, the rows the text wraps into, and positions within a row.
// Widths come from the font through the ANSI measuring call, one-byte characters measured when
// the font is set, two-byte characters when first met; a row is laid out by walking its
// characters from its start.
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

// The view's widths for the wrap.
class ViewMeasure final : public text::WidthMeasure {
 public:
  explicit ViewMeasure(TextView& view) : view_(view) {}
  int Advance(const char* p, size_t n, int x) override {
    return n == 1 && p[0] == '\t' ? NextTabStop(view_, x) - x : CharWidth(view_, p, n);
  }

 private:
  TextView& view_;
};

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

int WrapWidth(TextView& view) {
  if (!view.wraps) return kUnwrappedWidth;
  // Room on the right for one hanging full-width character, such as 。
  static constexpr char kFullStop[] = "\x81\x42";
  const int hangRoom = CharWidth(view, kFullStop, 2);
  return std::max(1, ClientWidth(view) - 2 * kMargin - hangRoom);
}

void Rewrap(TextView& view) {
  const size_t topOffset = std::min(view.rows.RowStart(static_cast<size_t>(view.topLine)), view.buffer.Length());
  ViewMeasure measure(view);
  view.rows.Reset(view.buffer.Text(), WrapWidth(view), measure, view.breakRules);
  view.topLine = static_cast<int>(view.rows.RowOfOffset(topOffset));
}

RowChange RewrapChange(TextView& view, size_t from, size_t removed, size_t inserted) {
  ViewMeasure measure(view);
  const size_t before = view.rows.RowCount();
  const auto [first, end] = view.rows.Update(view.buffer.Text(), from, removed, inserted, measure, view.breakRules);
  return RowChange{first, end, view.rows.RowCount() != before};
}

size_t RowEnd(const TextView& view, size_t row) { return view.rows.RowEnd(view.buffer.Text(), row); }

bool RowWraps(const TextView& view, size_t row) {
  return row + 1 < view.rows.RowCount() && RowEnd(view, row) == view.rows.RowStart(row + 1);
}

size_t CaretRow(const TextView& view) {
  const size_t row = view.rows.RowOfOffset(view.buffer.Caret());
  return view.caretAtRowEnd && row > 0 && RowWraps(view, row - 1) && view.rows.RowStart(row) == view.buffer.Caret()
             ? row - 1
             : row;
}

int XOfOffset(TextView& view, size_t row, size_t offset) {
  return WalkRow(view, row, [offset](size_t pos, size_t, int, int) { return pos < offset; });
}

size_t OffsetAtX(TextView& view, size_t row, int x) {
  size_t found = RowEnd(view, row);
  WalkRow(view, row, [&](size_t pos, size_t, int left, int width) {
    if (x < left + width / 2) {
      found = pos;
      return false;
    }
    return true;
  });
  return found;
}

}  // namespace wrenna::textview
