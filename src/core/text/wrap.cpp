#include "core/text/wrap.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/text/sjis.h"

namespace wrenna::text {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

unsigned CodeOf(const char* p, size_t n) {
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  return n == 2 ? b[0] * 256u + b[1] : b[0];
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Lays out rows from rowStart (a row start: a line start or where an earlier row broke) to the
// end of the text, calling emit(row) for each until it returns false.
template <typename Emit>
void WrapFrom(std::string_view text, size_t rowStart, int width, WidthMeasure& measure, const LineBreakRules& rules,
              Emit emit) {
  const char* d = text.data();
  const size_t length = text.size();
  for (;;) {
    size_t lineEnd = rowStart;
    while (lineEnd < length && !IsLineEnd(d[lineEnd])) ++lineEnd;
    // The rows of this line from rowStart.
    for (;;) {
      int x = 0, ink = 0, inkAtBreak = 0;
      size_t p = rowStart, breakAt = kNone;
      size_t next = kNone, decisionEnd = lineEnd + 1;  // the line end byte was looked at too
      int rowInk = 0;
      uint8_t previous = 0;  // traits of the character before p in this row
      while (p < lineEnd) {
        const auto lead = static_cast<uint8_t>(d[p]);
        const size_t n = IsLeadByte(lead) && p + 1 < length && IsTrailByte(static_cast<uint8_t>(d[p + 1])) ? 2 : 1;
        const uint8_t traits = rules.TraitsOf(d + p, n);
        const bool first = p == rowStart;
        if (!first && LineBreakRules::BreaksBetweenTraits(previous, traits)) {
          breakAt = p;
          inkAtBreak = ink;
        }
        const int advance = measure.Advance(d + p, n, x);
        if (!first && x + advance > width && (traits & LineBreakRules::kKeepsBit) == 0) {
          // It does not fit: the row ends at the last boundary that may break, or here.
          next = breakAt != kNone ? breakAt : p;
          rowInk = breakAt != kNone ? inkAtBreak : ink;
          decisionEnd = p + n + 1;  // a lone lead byte's follower was looked at
          break;
        }
        x += advance;
        if (!IsBlank(d[p])) ink = x;
        previous = traits;
        p += n;
      }
      if (next == kNone) rowInk = ink;
      if (!emit(Row{rowStart, decisionEnd, rowInk})) return;
      if (next == kNone) break;
      rowStart = next;
    }
    if (lineEnd >= length) return;
    rowStart = lineEnd + (d[lineEnd] == '\r' && lineEnd + 1 < length && d[lineEnd + 1] == '\n' ? 2 : 1);
  }
}

// The last of rows (starts ascending, the first at or before offset) that starts at or before offset.
size_t RowHolding(const std::vector<Row>& rows, size_t offset) {
  const auto after = std::upper_bound(rows.begin(), rows.end(), offset,
                                      [](size_t value, const Row& row) { return value < row.start; });
  return after == rows.begin() ? 0 : static_cast<size_t>(after - rows.begin()) - 1;
}

// Where rows[row]'s characters end in text: the next row's start, or the line end before it.
size_t RowEndIn(std::string_view text, const std::vector<Row>& rows, size_t row) {
  size_t end = row + 1 < rows.size() ? rows[row + 1].start : text.size();
  while (end > rows[row].start && IsLineEnd(text[end - 1])) --end;
  return end;
}

int WidestOf(const std::vector<Row>& rows) {
  int widest = 0;
  for (const Row& row : rows) widest = std::max(widest, row.width);
  return widest;
}

}  // namespace

// The opening brackets: ( [ { ｢ and ‘ “ （ 〔 ［ ｛ 〈 《 「 『 【, by character code.
constexpr unsigned kOpeningBrackets[] = {'(',    '[',    '{',    0xA2,   0x8165, 0x8167, 0x8169, 0x816B,
                                         0x816D, 0x816F, 0x8171, 0x8173, 0x8175, 0x8177, 0x8179};

LineBreakRules::LineBreakRules(std::string_view kinsokuSet) : set_(kinsokuSet), traits_(0x10000, 0) {
  for (unsigned b = 0x21; b < 0x7F; ++b) traits_[b] |= kWordBit;
  for (unsigned b : {unsigned{' '}, unsigned{'\t'}, 0xDEu, 0xDFu}) traits_[b] |= kKeepsBit;  // blanks, ﾞ ﾟ
  for (unsigned code : kOpeningBrackets) traits_[code] |= kOpensBit;
  for (size_t p = 0; p < set_.size();) {
    const size_t n = CharLengthAt(set_.data(), set_.size(), p);
    const unsigned code = CodeOf(set_.data() + p, n);
    if ((traits_[code] & kOpensBit) == 0) traits_[code] |= kHangsBit | kKeepsBit;
    p += n;
  }
}

bool LineBreakRules::Hangs(const char* p, size_t n) const { return (TraitsOf(p, n) & kHangsBit) != 0; }

bool LineBreakRules::Opens(const char* p, size_t n) {
  const unsigned code = CodeOf(p, n);
  return std::find(std::begin(kOpeningBrackets), std::end(kOpeningBrackets), code) != std::end(kOpeningBrackets);
}

bool LineBreakRules::KeepsWithPrevious(const char* p, size_t n) const { return (TraitsOf(p, n) & kKeepsBit) != 0; }

std::vector<Row> WrapText(std::string_view text, int width, WidthMeasure& measure, const LineBreakRules& rules) {
  std::vector<Row> rows;
  WrapFrom(text, 0, std::max(width, 1), measure, rules, [&rows](const Row& row) {
    rows.push_back(row);
    return true;
  });
  return rows;
}

WrappedRows::WrappedRows() : rows_{Row{0, 1, 0}} {}

void WrappedRows::Reset(std::string_view text, int width, WidthMeasure& measure, const LineBreakRules& rules) {
  width_ = std::max(width, 1);
  rows_ = WrapText(text, width_, measure, rules);
  widest_ = WidestOf(rows_);
}

std::pair<size_t, size_t> WrappedRows::Update(std::string_view text, size_t from, size_t removed, size_t inserted,
                                              WidthMeasure& measure, const LineBreakRules& rules) {
  const size_t first = FirstRowLookingAt(text, from);
  // Old rows from `old` on start at or after the change's end: once a new row starts where one of
  // them now starts, the rest is theirs, moved by the change's length.
  const size_t oldEnd = from + removed, newEnd = from + inserted;
  size_t old = first;
  while (old < rows_.size() && rows_[old].start < oldEnd) ++old;
  std::vector<Row> fresh;
  bool synced = false;
  WrapFrom(text, rows_[first].start, width_, measure, rules, [&](const Row& row) {
    if (row.start >= newEnd) {
      while (old < rows_.size() && rows_[old].start - removed + inserted < row.start) ++old;
      synced = old < rows_.size() && rows_[old].start - removed + inserted == row.start;
      if (synced) return false;
    }
    fresh.push_back(row);
    return true;
  });
  if (!synced) old = rows_.size();  // wrapped to the end of the text
  std::vector<Row> rows;
  rows.reserve(first + fresh.size() + (rows_.size() - std::min(old, rows_.size())));
  rows.insert(rows.end(), rows_.begin(), rows_.begin() + static_cast<ptrdiff_t>(first));
  rows.insert(rows.end(), fresh.begin(), fresh.end());
  for (size_t r = old; r < rows_.size(); ++r) {
    Row moved = rows_[r];
    moved.start = moved.start - removed + inserted;
    moved.decisionEnd = moved.decisionEnd - removed + inserted;
    rows.push_back(moved);
  }
  rows_.swap(rows);
  widest_ = WidestOf(rows_);
  return {first, first + fresh.size()};
}

size_t WrappedRows::FirstRowLookingAt(std::string_view text, size_t from) const {
  // The first row whose layout looked at a changed byte (or at the byte just before one, which
  // may pair with it or end a line with it): rows before it, and their starts, stay as they are.
  // Only rows of the lines that hold from - 1 and from can have looked that far (the bytes before
  // from are the same before and after the change).
  size_t first = RowOfOffset(from);
  for (size_t r = first;; --r) {
    if (rows_[r].decisionEnd >= from) first = r;
    const size_t start = rows_[r].start;
    if (r == 0 || (start < from && (start == 0 || IsLineEnd(text[start - 1])))) break;
  }
  return first;
}

size_t WrappedRows::RowEnd(std::string_view text, size_t row) const { return RowEndIn(text, rows_, row); }

size_t WrappedRows::RowOfOffset(size_t offset) const { return RowHolding(rows_, offset); }

size_t SplicedRows::RowEnd(size_t row) const { return RowEndIn(bytes, rows, row); }

size_t SplicedRows::RowOfPos(size_t pos) const { return RowHolding(rows, pos); }

size_t SplicedRows::PosOfOffset(size_t offset) const {
  if (offset < from) return offset - std::min(offset, base);
  if (offset < to) return insertAt;
  return std::min(bytes.size(), insertEnd + (offset - to));
}

size_t SplicedRows::OffsetOfPos(size_t pos) const {
  if (pos < insertAt) return base + pos;
  if (pos < insertEnd) return from;
  return to + (pos - insertEnd);
}

SplicedRows SpliceRows(std::string_view text, const WrappedRows& rows, size_t from, size_t to,
                       std::string_view inserted, WidthMeasure& measure, const LineBreakRules& rules) {
  SplicedRows s;
  if (inserted.empty()) return s;
  s.firstRow = rows.FirstRowLookingAt(text, from);
  s.base = rows.RowStart(s.firstRow);
  s.from = from;
  s.to = to;
  // The line that holds to, in the text with the bytes in place: an LF at to after an inserted CR
  // is the end of the CR's line, not of to's.
  size_t lineEnd = to + (inserted.back() == '\r' && to < text.size() && text[to] == '\n' ? 1 : 0);
  while (lineEnd < text.size() && !IsLineEnd(text[lineEnd])) ++lineEnd;
  s.bytes.reserve(from - s.base + inserted.size() + (lineEnd - to));
  s.bytes.append(text.substr(s.base, from - s.base));
  s.insertAt = s.bytes.size();
  s.bytes.append(inserted);
  s.insertEnd = s.bytes.size();
  s.bytes.append(text.substr(to, lineEnd - to));
  // Without a row of the text's own to take over, the rows replace the rest of to's line.
  s.endRow = rows.RowOfOffset(lineEnd) + 1;
  size_t synced = s.bytes.size();
  WrapFrom(s.bytes, 0, rows.Width(), measure, rules, [&](const Row& row) {
    if (row.start >= s.insertEnd) {
      // A row that starts where one of the text's rows starts: the rest is the text's.
      const size_t offset = to + (row.start - s.insertEnd);
      const size_t r = rows.RowOfOffset(offset);
      if (rows.RowStart(r) == offset) {
        s.endRow = r;
        synced = row.start;
        return false;
      }
    }
    s.rows.push_back(row);
    s.widest = std::max(s.widest, row.width);
    return true;
  });
  s.bytes.resize(synced);
  return s;
}

}  // namespace wrenna::text
