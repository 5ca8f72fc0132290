#pragma once
// Soft wrap: a text's logical lines (ended by CR LF, a lone CR or a lone LF) laid out as rows no
// wider than a given width, as pure functions of the bytes, a width measure and the line-break
// rules. Display only: the bytes and their lines are never changed.
//
// A row breaks at any character boundary in Japanese text and after a space or tab between
// Latin words; a run of ASCII letters, digits and punctuation is kept whole unless it is wider
// than a row, when it breaks where it must. A closing character of the kinsoku set, a space, a
// tab and a half-width voicing mark never begin a wrapped row: they hang at the end of the row
// before, past its width if need be (a whole run of them). An opening bracket never ends a row:
// it moves to the next with what follows it. Every row holds at least one character, so a
// two-byte character is never split.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wrenna::text {

// Gives the wrap the widths of characters.
class WidthMeasure {
 public:
  virtual ~WidthMeasure() = default;
  // Advance in pixels (>= 0) of the character of n (1 or 2) bytes at p (never CR or LF) that
  // starts x pixels from the start of its row (a tab's advance depends on x).
  virtual int Advance(const char* p, size_t n, int x) = 0;
};

// Which characters hang at a row's end and which never end one.
class LineBreakRules {
 public:
  // kinsokuSet: the counter's kinsoku characters (code page 932); its opening brackets do not
  // hang, they move to the next row as every opening bracket does.
  explicit LineBreakRules(std::string_view kinsokuSet = {});

  // A closing character of the kinsoku set: may hang past the end of a row.
  bool Hangs(const char* p, size_t n) const;
  // An opening bracket (「『（〔［｛〈《【‘“ and the ASCII and half-width ones): never ends a row.
  static bool Opens(const char* p, size_t n);
  // Whether the character never begins a wrapped row (it hangs instead).
  bool KeepsWithPrevious(const char* p, size_t n) const;

  const std::string& KinsokuSet() const { return set_; }

  // What the wrap asks of a character, as bits.
  static constexpr uint8_t kOpensBit = 1;  // never ends a row
  static constexpr uint8_t kKeepsBit = 2;  // never begins a wrapped row
  static constexpr uint8_t kHangsBit = 4;  // a closing character of the kinsoku set
  static constexpr uint8_t kWordBit = 8;   // a byte of a Latin word
  uint8_t TraitsOf(const char* p, size_t n) const {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return traits_[n == 2 ? b[0] * 256u + b[1] : b[0]];
  }
  // Whether a row may end between characters of traits a and b.
  static bool BreaksBetweenTraits(uint8_t a, uint8_t b) {
    return (a & kOpensBit) == 0 && (b & kKeepsBit) == 0 && (a & b & kWordBit) == 0;
  }

 private:
  std::string set_;              // the set as given
  std::vector<uint8_t> traits_;  // by character code (the byte, or lead * 256 + trail)
};

// One row of the layout.
struct Row {
  size_t start = 0;        // offset of its first byte; every line start begins a row
  size_t decisionEnd = 0;  // the wrap of this row looked at bytes before this offset only
  int width = 0;           // pixels up to the end of its last character that is not a space or tab
  bool operator==(const Row& o) const { return start == o.start && decisionEnd == o.decisionEnd && width == o.width; }
};

// Wraps text whole: its rows in order. width below 1 counts as 1.
std::vector<Row> WrapText(std::string_view text, int width, WidthMeasure& measure, const LineBreakRules& rules);

// The rows of a text, kept up to date through changes by wrapping only what a change touches.
class WrappedRows {
 public:
  WrappedRows();

  // Wraps the whole text anew.
  void Reset(std::string_view text, int width, WidthMeasure& measure, const LineBreakRules& rules);
  // After a change that replaced `removed` bytes at from with `inserted` bytes (text is the new
  // text; width, measure and rules as for the rows so far): rewraps the rows it touches.
  // Returns the rows [first, end) laid out anew; the rows after them are the old ones, moved.
  std::pair<size_t, size_t> Update(std::string_view text, size_t from, size_t removed, size_t inserted,
                                   WidthMeasure& measure, const LineBreakRules& rules);

  int Width() const { return width_; }
  size_t RowCount() const { return rows_.size(); }
  const Row& RowAt(size_t row) const { return rows_[row]; }
  size_t RowStart(size_t row) const { return rows_[row].start; }
  // The offset where the row's characters end: the next row's start, or the line end before it.
  size_t RowEnd(std::string_view text, size_t row) const;
  // The row that holds offset: the last row starting at or before it (offset == text length gives
  // the last row). A caret at a wrapped row's end shows at the start of the next row.
  size_t RowOfOffset(size_t offset) const;
  // The widest row's width.
  int Widest() const { return widest_; }
  const std::vector<Row>& Rows() const { return rows_; }
  // The first row whose layout a change at from may alter: the row that holds from, or an
  // earlier row of its line whose wrap looked at from - 1 or beyond.
  size_t FirstRowLookingAt(std::string_view text, size_t from) const;

 private:
  int width_ = 1;          // >= 1
  std::vector<Row> rows_;  // rows_[0].start == 0; starts ascending
  int widest_ = 0;         // the largest width among rows_
};

// The rows that show a text with other bytes in place of its bytes [from, to) (an input
// method's composition over the selection), laid out without changing the text or its rows: the
// rows that look at the change are laid out anew from the first of them to where the text's own
// rows take over again, at the latest at the end of the line that holds to. Row offsets in here
// are positions in bytes.
struct SplicedRows {
  size_t firstRow = 0, endRow = 0;     // the text's rows [firstRow, endRow) give way to rows
  size_t base = 0;                     // the text offset of bytes[0]: the start of row firstRow
  size_t from = 0, to = 0;             // the text's bytes that the inserted ones stand in for
  size_t insertAt = 0, insertEnd = 0;  // the inserted bytes in bytes: [insertAt, insertEnd)
  std::string bytes;                   // text[base, from), the inserted bytes, text[to, ...) as far as rows reach
  std::vector<Row> rows;               // rows of bytes; rows[0].start == 0; empty: nothing is spliced
  int widest = 0;                      // the largest width among rows

  // Rows shown in all, for a text of textRows rows.
  size_t RowCount(size_t textRows) const { return textRows - (endRow - firstRow) + rows.size(); }
  // Where rows[row]'s characters end in bytes (before a line end).
  size_t RowEnd(size_t row) const;
  // The row of rows that holds pos (the last one starting at or before it).
  size_t RowOfPos(size_t pos) const;
  // The position in bytes where the character at a text offset (from base on) shows: one in
  // [from, to) gives insertAt, to gives insertEnd, one past the rows' end gives bytes.size().
  size_t PosOfOffset(size_t offset) const;
  // The text offset that shows at pos: an inserted byte gives from.
  size_t OffsetOfPos(size_t pos) const;
};

// The rows of text (laid out in rows) with inserted in place of its bytes [from, to), which lie
// on character starts (inserted holds no NUL). Empty inserted bytes splice nothing.
SplicedRows SpliceRows(std::string_view text, const WrappedRows& rows, size_t from, size_t to,
                       std::string_view inserted, WidthMeasure& measure, const LineBreakRules& rules);

}  // namespace wrenna::text
