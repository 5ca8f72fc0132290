// Font metrics and character widths, the rows the text wraps into, and positions within a row.
// Widths come from the font through the ANSI measuring call, one-byte characters measured when
// the font is set, two-byte characters when first met; a row is laid out by walking its
// characters from its start.
#include <algorithm>

#include "core/text/sjis.h"
#include "win/text/view_state.h"

namespace wrenna::textview {
namespace {

// The size starts at zero, so a failed measurement comes back as width 0, which the callers
// replace with a positive width.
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

// The character start in text[begin, end), laid out as a row, nearest to x (end past its last).
size_t NearestAtX(TextView& view, std::string_view text, size_t begin, size_t end, int x) {
  size_t found = end;
  // The walk stops at the first character whose middle lies right of x. With left 10 and width 8
  // the middle is 14: x 13 picks this character's start, x 14 moves on to the next one.
  WalkBytes(view, text, begin, end, [&](size_t pos, size_t, int left, int width) {
    if (x < left + width / 2) {
      found = pos;
      return false;
    }
    return true;
  });
  return found;
}

}  // namespace

// A null font selects the system font. The wrapped rows were laid out with the old widths, so they
// are stale until Rewrap runs.
void ApplyFont(TextView& view, HFONT font) {
  view.font = font;
  SelectObject(view.dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(view.dc, &tm);
  // Both metrics stay at least 1 because they serve as divisors: the line height in OffsetAtPoint,
  // the average width in NextTabStop.
  view.metrics.lineHeight = std::max<int>(1, tm.tmHeight);
  view.metrics.averageWidth = std::max<int>(1, tm.tmAveCharWidth);
  for (int b = 1; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    // A lead byte met alone (not followed by a trail byte) is drawn as one narrow cell.
    const int width = text::IsLeadByte(static_cast<uint8_t>(b)) ? 0 : MeasureBytes(view.dc, &byte, 1);
    view.byteWidths[b] = static_cast<uint16_t>(width > 0 ? width : view.metrics.averageWidth);
  }
  view.byteWidths[0] = static_cast<uint16_t>(view.metrics.averageWidth);
  // Zero marks a pair as not yet measured; CharWidth fills it in with the new font when the pair
  // is next met.
  std::fill(view.pairWidths.begin(), view.pairWidths.end(), 0);
  ForgetGlyphCells(view);
}

// Reads p[1] whenever n is not 1, so a longer character must have both bytes present.
int CharWidth(TextView& view, const char* p, size_t n) {
  const uint8_t lead = static_cast<uint8_t>(p[0]);
  if (n == 1) return view.byteWidths[lead];
  uint16_t& width = view.pairWidths[PairIndex(lead, static_cast<uint8_t>(p[1]))];
  // At least 1 is stored, since a stored 0 would read as unmeasured and be measured again on every
  // call.
  if (width == 0) width = static_cast<uint16_t>(std::max(1, MeasureBytes(view.dc, p, 2)));
  return width;
}

// The stop is strictly right of x, so a tab always has some width. With a tab width of 56, x 0 and
// x 55 both lead to 56, and x 56 leads to 112.
int NextTabStop(const TextView& view, int x) {
  const int tabWidth = kTabStopChars * view.metrics.averageWidth;
  return (x / tabWidth + 1) * tabWidth;
}

int WrapWidth(TextView& view) {
  if (!Wraps(view)) return kUnwrappedWidth;
  // Room on the right for one hanging full-width character, such as 。
  static constexpr char kFullStop[] = "\x81\x42";
  const int hangRoom = CharWidth(view, kFullStop, 2);
  return std::max(1, TextAreaWidth(view) - hangRoom);
}

// Keeps the text at the top of the window in place: the first shown row is turned into a text
// offset while the old rows still stand, then found again among the new ones.
void Rewrap(TextView& view) {
  const size_t top = std::min<size_t>(static_cast<size_t>(view.topLine), ScreenRowCount(view) - 1);
  const ScreenRow shown = RowOnScreen(view, top);
  const text::SplicedRows& spliced = view.ime.layout;
  const size_t topOffset =
      std::min(shown.spliced ? spliced.OffsetOfPos(spliced.rows[shown.row].start) : view.rows.RowStart(shown.row),
               view.buffer.Length());
  ViewMeasure measure(view);
  view.rows.Reset(view.buffer.Text(), WrapWidth(view), measure, view.breakRules);
  // Must come after the reset, because the splice is built on the new rows, and before
  // ScreenRowOfOffset, which reads the splice.
  LayOutComposition(view);
  view.topLine = static_cast<int>(ScreenRowOfOffset(view, topOffset));
}

// Unlike Rewrap, this leaves topLine alone; the result tells the caller which rows were laid out
// again and whether their count changed.
RowChange RewrapChange(TextView& view, size_t from, size_t removed, size_t inserted) {
  ViewMeasure measure(view);
  const size_t before = view.rows.RowCount();
  const auto [first, end] = view.rows.Update(view.buffer.Text(), from, removed, inserted, measure, view.breakRules);
  LayOutComposition(view);
  return RowChange{first, end, view.rows.RowCount() != before};
}

void LayOutComposition(TextView& view) {
  const text::TextBuffer& b = view.buffer;
  if (!view.ime.composing || view.ime.composition.text.empty()) {
    // An empty row list is what the row mapping functions test for to treat screen rows and text
    // rows as the same.
    view.ime.layout = text::SplicedRows{};
    return;
  }
  ViewMeasure measure(view);
  view.ime.layout = text::SpliceRows(b.Text(), view.rows, b.SelectionStart(), b.SelectionEnd(),
                                     view.ime.composition.text, measure, view.breakRules);
}

size_t ScreenRowCount(const TextView& view) { return view.ime.layout.RowCount(view.rows.RowCount()); }

// Example: text row 2 is replaced by two spliced rows (firstRow 2, endRow 3). Screen row 1 is text
// row 1, screen rows 2 and 3 are spliced rows 0 and 1, and screen row 4 is text row 4 - 2 + 1 = 3.
ScreenRow RowOnScreen(const TextView& view, size_t screenRow) {
  const text::SplicedRows& s = view.ime.layout;
  if (s.rows.empty() || screenRow < s.firstRow) return ScreenRow{false, screenRow};
  if (screenRow < s.firstRow + s.rows.size()) return ScreenRow{true, screenRow - s.firstRow};
  return ScreenRow{false, screenRow - s.rows.size() + (s.endRow - s.firstRow)};
}

namespace {

// Whether the text's row is shown as rows of the composition's line.
bool Spliced(const TextView& view, size_t row) {
  const text::SplicedRows& s = view.ime.layout;
  return !s.rows.empty() && row >= s.firstRow && row < s.endRow;
}

// The screen row of the text's row, one that is not spliced.
size_t ScreenRowOfTextRow(const TextView& view, size_t row) {
  const text::SplicedRows& s = view.ime.layout;
  return s.rows.empty() || row < s.firstRow ? row : row - (s.endRow - s.firstRow) + s.rows.size();
}

}  // namespace

// The caller names the row because an offset where a row wraps belongs to two rows. On spliced
// rows that choice is dropped and the position alone decides.
ScreenPlace PlaceOfOffset(TextView& view, size_t row, size_t offset) {
  if (Spliced(view, row)) return PlaceOfSplicedPos(view, view.ime.layout.PosOfOffset(offset));
  return ScreenPlace{ScreenRowOfTextRow(view, row), XOfOffset(view, row, offset)};
}

// Here pos counts bytes in the spliced line, not in the buffer.
ScreenPlace PlaceOfSplicedPos(TextView& view, size_t pos) {
  const text::SplicedRows& s = view.ime.layout;
  const size_t row = s.RowOfPos(pos);
  const int x = WalkBytes(view, s.bytes, s.rows[row].start, s.RowEnd(row),
                          [pos](size_t at, size_t, int, int) { return at < pos; });
  return ScreenPlace{s.firstRow + row, x};
}

size_t ScreenRowOfOffset(const TextView& view, size_t offset) {
  const size_t row = view.rows.RowOfOffset(offset);
  if (!Spliced(view, row)) return ScreenRowOfTextRow(view, row);
  const text::SplicedRows& s = view.ime.layout;
  return s.firstRow + s.RowOfPos(s.PosOfOffset(offset));
}

size_t OffsetOnScreenRow(TextView& view, size_t screenRow, int x, bool* atRowEnd) {
  const ScreenRow shown = RowOnScreen(view, screenRow);
  if (!shown.spliced) return OffsetAtX(view, shown.row, x, atRowEnd);
  *atRowEnd = false;
  const text::SplicedRows& s = view.ime.layout;
  return s.OffsetOfPos(NearestAtX(view, s.bytes, s.rows[shown.row].start, s.RowEnd(shown.row), x));
}

int ScreenWidest(const TextView& view) { return std::max(view.rows.Widest(), view.ime.layout.widest); }

size_t RowEnd(const TextView& view, size_t row) { return view.rows.RowEnd(view.buffer.Text(), row); }

// A wrapped row ends exactly where the next begins; a line break leaves its own bytes between the
// two.
bool RowWraps(const TextView& view, size_t row) {
  return row + 1 < view.rows.RowCount() && RowEnd(view, row) == view.rows.RowStart(row + 1);
}

// With rows 0 to 10 and 10 to 18, a caret at 10 is on the second row unless caretAtRowEnd moves it
// to the end of the first. The other conditions make the flag harmless at any other offset.
size_t CaretRow(const TextView& view) {
  const size_t row = view.rows.RowOfOffset(view.buffer.Caret());
  return view.caretAtRowEnd && row > 0 && RowWraps(view, row - 1) && view.rows.RowStart(row) == view.buffer.Caret()
             ? row - 1
             : row;
}

int XOfOffset(TextView& view, size_t row, size_t offset) {
  return WalkRow(view, row, [offset](size_t pos, size_t, int, int) { return pos < offset; });
}

// The flag is written without a null check. It lets the caller keep the caret on this row, as the
// offset alone would lead to the next.
size_t OffsetAtX(TextView& view, size_t row, int x, bool* atRowEnd) {
  const size_t offset = NearestAtX(view, view.buffer.Text(), view.rows.RowStart(row), RowEnd(view, row), x);
  *atRowEnd = RowWraps(view, row) && offset == RowEnd(view, row);
  return offset;
}

}  // namespace wrenna::textview
