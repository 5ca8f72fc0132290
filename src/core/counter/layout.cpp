#include "core/counter/layout.h"

#include <algorithm>
#include <cstring>

namespace wrenna::counter {
namespace {

// While a source line is laid out, its characters carry kCellPending or kHangingPending as cell.
constexpr int64_t kCellPending = 0;
constexpr int64_t kHangingPending = -1;

bool IsSoundMark(uint8_t byte) { return byte == 0xDE || byte == 0xDF; }

// Lays out one source line at a time as the count's steps come.
class LineBuilder {
 public:
  LineBuilder(int32_t cells, LayoutSink& sink) : cells_(cells), sink_(sink) {}

  void Take(CountStep step, const uint8_t* text, size_t at) {
    switch (step) {
      case CountStep::kSkipped: line_.back().length = at + 1 - line_.back().offset; return;
      case CountStep::kCell:
        if (owed_ > 0) {
          // It takes back the cell a hanging character gave: it hangs with that one.
          --owed_;
          line_.back().length = at + 1 - line_.back().offset;
        } else {
          line_.push_back({at, 1, 0, kCellPending});
        }
        return;
      case CountStep::kHang:
        line_.push_back({at, 1, 0, kHangingPending});
        ++owed_;
        return;
      case CountStep::kNothing:
        if (!line_.empty() && line_.back().offset + line_.back().length == at && JoinsBefore(text, at)) {
          ++line_.back().length;
        }
        return;
      case CountStep::kLineEnd:
      case CountStep::kCrLfHalf: return;
    }
  }

  // Places the finished source line, which starts at manuscript line `first` and takes `rows`.
  void Finish(int64_t first, int64_t rows) {
    SettleOwedCells();
    int64_t occupied = 0;  // cells taken in the line so far
    int64_t row = rows > 0 ? first : (first > 0 ? first - 1 : 0);
    int64_t hanging = 0;  // characters hanging below `row` so far
    if (rows == 0 && row == tailLine_) hanging = tailHanging_;
    for (PlacedCharacter& c : line_) {
      if (c.cell == kHangingPending) {
        c.line = row;
        c.cell = cells_ + hanging++;
      } else {
        const int64_t r = first + occupied / cells_;
        if (r != row) row = r, hanging = 0;
        c.line = r;
        c.cell = occupied % cells_;
        ++occupied;
      }
    }
    if (rows > 0 || !line_.empty()) {
      tailLine_ = rows > 0 ? first + rows - 1 : row;
      tailHanging_ = tailLine_ == row ? hanging : 0;
    }
    if (!line_.empty()) sink_.SourceLine(line_.data(), line_.size());
    line_.clear();
    owed_ = 0;
  }

 private:
  // A byte that counts nothing joins the character right before it when it is ﾞ or ﾟ, or when
  // that character is a hanging lead byte whose second byte it is.
  bool JoinsBefore(const uint8_t* text, size_t at) const {
    const PlacedCharacter& last = line_.back();
    if (IsSoundMark(text[at])) return true;
    const uint8_t b = text[last.offset];
    return last.cell == kHangingPending && last.length == 1 && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF));
  }

  // Cells still owed when the line ends: each takes the character in the line's last cell into
  // the hanging character after it.
  void SettleOwedCells() {
    for (; owed_ > 0; --owed_) {
      size_t j = line_.size();
      while (j > 0 && line_[j - 1].cell == kHangingPending) --j;
      if (j == 0) return;  // cannot happen: the count owes no more cells than the line took
      PlacedCharacter& into = line_[j];
      into.length += into.offset - line_[j - 1].offset;
      into.offset = line_[j - 1].offset;
      line_.erase(line_.begin() + static_cast<std::ptrdiff_t>(j - 1));
    }
  }

  int32_t cells_;
  LayoutSink& sink_;
  std::vector<PlacedCharacter> line_;  // the source line so far
  int64_t owed_ = 0;                   // cells given back by hanging characters, not yet taken
  int64_t tailLine_ = -1;              // the last line placed so far ...
  int64_t tailHanging_ = 0;            // ... and the characters hanging below it
};

// Collects the whole layout.
class Collector : public LayoutSink {
 public:
  explicit Collector(std::vector<PlacedCharacter>& placed) : placed_(placed) {}
  void SourceLine(const PlacedCharacter* characters, size_t count) override {
    placed_.insert(placed_.end(), characters, characters + count);
  }

 private:
  std::vector<PlacedCharacter>& placed_;
};

}  // namespace

ManuscriptCount LayOutManuscript(const char* text, size_t length, int32_t cellsPerLine, const char* kinsokuSet,
                                 LayoutSink& sink) {
  ManuscriptCounter counter(cellsPerLine, kinsokuSet);
  LineBuilder builder(counter.CellsPerLine(), sink);
  const auto* t = reinterpret_cast<const uint8_t*>(text);
  const void* nul = std::memchr(t, 0, length);
  const size_t end = nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - t) : length;
  int64_t first = 0;  // the first manuscript line of the current source line
  for (size_t i = 0; i < end; ++i) {
    const CountStep step = counter.Step(t[i], i + 1 < end ? t[i + 1] : 0);
    builder.Take(step, t, i);
    if (step == CountStep::kLineEnd) {
      builder.Finish(first, counter.FinishedLines() - first);
      first = counter.FinishedLines();
    }
  }
  const ManuscriptCount count = counter.Finish();
  builder.Finish(first, count.lines - first);
  return count;
}

void LayOutManuscript(const char* text, size_t length, int32_t cellsPerLine, int32_t linesPerSheet,
                      const char* kinsokuSet, ManuscriptLayout& layout) {
  layout.cellsPerLine = EffectiveGridSize(cellsPerLine);
  layout.linesPerSheet = EffectiveGridSize(linesPerSheet);
  layout.placed.clear();
  Collector collector(layout.placed);
  layout.count = LayOutManuscript(text, length, cellsPerLine, kinsokuSet, collector);
}

ManuscriptLayout LayOutManuscript(const char* text, size_t length, int32_t cellsPerLine, int32_t linesPerSheet,
                                  const char* kinsokuSet) {
  ManuscriptLayout layout;
  LayOutManuscript(text, length, cellsPerLine, linesPerSheet, kinsokuSet, layout);
  return layout;
}

int64_t ManuscriptLayout::SheetCount() const {
  const int64_t lines = count.lines > 0 ? count.lines : 1;
  return (lines + linesPerSheet - 1) / linesPerSheet;
}

std::pair<size_t, size_t> ManuscriptLayout::CharactersOfSheet(int64_t sheet) const {
  const int64_t first = sheet * linesPerSheet;
  const int64_t end = first + linesPerSheet;
  auto before = [](const PlacedCharacter& c, int64_t line) { return c.line < line; };
  const size_t from =
      static_cast<size_t>(std::lower_bound(placed.begin(), placed.end(), first, before) - placed.begin());
  const size_t to = static_cast<size_t>(std::lower_bound(placed.begin(), placed.end(), end, before) - placed.begin());
  return {from, to};
}

std::string DrawnBytes(const char* text, const PlacedCharacter& c) {
  std::string bytes;
  for (size_t i = c.offset; i < c.offset + c.length; ++i) {
    if (static_cast<uint8_t>(text[i]) >= 0x20) bytes += text[i];
  }
  return bytes;
}

void LayoutTextWriter::OpenLine(int64_t line) {
  for (; open_ < line; ++open_) {
    if (open_ >= 0) out_ += "\r\n";
    if (open_ + 1 > 0 && (open_ + 1) % perSheet_ == 0) out_ += "\x0C\r\n";
  }
  // written_ stays when the line is already open (a hanging character after an earlier one).
}

void LayoutTextWriter::SourceLine(const PlacedCharacter* characters, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const PlacedCharacter& c = characters[i];
    if (c.line > open_) {
      OpenLine(c.line);
      written_ = 0;
    }
    // An empty cell before this one (the last cell of a line one cell short) shows as a blank.
    for (; written_ < c.cell && written_ < cells_; ++written_) out_ += "\x81\x40";
    out_ += DrawnBytes(text_, c);
    ++written_;
  }
}

void LayoutTextWriter::Finish(int64_t lines) {
  if (lines - 1 > open_) OpenLine(lines - 1);
  if (open_ >= 0) out_ += "\r\n";
}

}  // namespace wrenna::counter
