#include "core/counter/count.h"

#include <array>
#include <cstring>

#include "core/counter/texts.h"

namespace wrenna::counter {
namespace {

// Byte classes of the scan; NUL never reaches it (Feed stops at the terminator).
enum : uint8_t {
  kCell = 1,   // takes one cell
  kLead = 2,   // first byte of a two-byte character: the next byte is skipped
  kKana = 4,   // half-width katakana
  kBreak = 8,  // CR or LF
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (int b = 0x20; b <= 0x7F; ++b) classes[b] = kCell;
  for (int b = 0xA0; b <= 0xDD; ++b) classes[b] = kCell | kKana;
  for (int b = 0x81; b <= 0x9F; ++b) classes[b] = kCell | kLead;
  for (int b = 0xE0; b <= 0xEF; ++b) classes[b] = kCell | kLead;
  classes['\r'] = kBreak;
  classes['\n'] = kBreak;
  return classes;
}

constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

}  // namespace

ManuscriptCounter::ManuscriptCounter(int32_t cellsPerLine, const char* kinsokuSet)
    : cells_(EffectiveGridSize(cellsPerLine)) {
  for (const uint8_t* p = reinterpret_cast<const uint8_t*>(kinsokuSet); *p != 0; ++p) {
    singles_[p[0] >> 6] |= uint64_t{1} << (p[0] & 63);
    if (p[1] != 0) {
      const unsigned pair = p[0] * 256u + p[1];
      pairs_[pair >> 6] |= uint64_t{1} << (pair & 63);
    }
  }
}

// The kinsoku pattern is the byte and its follower as a string (the byte alone before the
// terminator), searched for anywhere in the set's bytes.
bool ManuscriptCounter::Hangs(uint8_t byte, uint8_t follower) const {
  if (follower == 0) return (singles_[byte >> 6] >> (byte & 63)) & 1;
  const unsigned pair = byte * 256u + follower;
  return (pairs_[pair >> 6] >> (pair & 63)) & 1;
}

void ManuscriptCounter::Feed(const char* bytes, size_t length) {
  if (terminated_ || length == 0) return;
  const uint8_t* begin = reinterpret_cast<const uint8_t*>(bytes);
  const void* nul = std::memchr(begin, 0, length);
  const uint8_t* end = nul != nullptr ? static_cast<const uint8_t*>(nul) : begin + length;
  Scan(begin, end);
  if (nul != nullptr) Terminate();
}

void ManuscriptCounter::ResolveHeld(uint8_t follower) {
  held_ = false;
  if (Hangs(heldByte_, follower)) {
    // The character hangs at the end of the full line: it gives back one cell of the line.
    --fullRows_;
    column_ = cells_ - 1;
    ++characters_;
    return;
  }
  const uint8_t e = kClasses[heldByte_];
  column_ += e & kCell;
  classSeen_ |= e;
  skipNext_ = (e >> 1) & 1;
  if (column_ == cells_) column_ = 0, ++fullRows_;
}

// One forward pass over bytes without NUL. The hot path is branch-light: a skipped second byte
// is masked to class 0, and only line breaks and full lines leave it.
void ManuscriptCounter::Scan(const uint8_t* p, const uint8_t* end) {
  if (p == end) return;
  if (held_) ResolveHeld(*p);
  const int32_t cells = cells_;
  int32_t column = column_;
  int64_t fullRows = fullRows_;
  uint32_t skip = skipNext_;
  uint32_t pendingCr = pendingCr_;
  uint32_t classSeen = classSeen_;
  for (; p < end; ++p) {
    const uint8_t byte = *p;
    const uint8_t c = kClasses[byte];
    // The skip state is the only chain from byte to byte; keep it to two operations.
    const uint32_t examined = skip ^ 1;
    const uint8_t e = c & static_cast<uint8_t>(0u - examined);
    if (e & kBreak) {
      if (byte == '\n' && pendingCr != 0) {
        pendingCr = 0;
        ++crLfCount_;
        continue;
      }
      if (byte == '\r') {
        pendingCr = 1;
        ++crCount_;
      } else {
        bareLf_ = true;
      }
      // Line end: a source line takes its cells rounded up to whole lines, an empty one a line.
      lines_ += fullRows + (column != 0 || fullRows == 0);
      characters_ += fullRows * cells + column;
      fullRows = 0;
      column = 0;
      continue;
    }
    if (column == 0 && skip == 0 && fullRows > 0) {
      // The line is full: this byte would begin the next one, unless it hangs.
      pendingCr = 0;
      if (p + 1 == end) {
        held_ = true;
        heldByte_ = byte;
        ++p;
        break;
      }
      if (Hangs(byte, p[1])) {
        --fullRows;
        column = cells - 1;
        ++characters_;
        continue;
      }
    }
    pendingCr &= skip;
    column += e & kCell;
    classSeen |= e;
    skip = (c >> 1) & examined;
    if (column == cells) {
      column = 0;
      ++fullRows;
    }
  }
  // A second byte beyond end is the first byte of the next piece.
  skipNext_ = skip;
  column_ = column;
  fullRows_ = fullRows;
  pendingCr_ = pendingCr;
  classSeen_ = classSeen;
}

void ManuscriptCounter::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  if (held_) ResolveHeld(0);
  // End of text: a lead byte right before the terminator keeps its cell; the terminator is never
  // skipped. An empty last line adds nothing.
  lines_ += fullRows_ + (column_ != 0);
  characters_ += fullRows_ * cells_ + column_;
  fullRows_ = 0;
  column_ = 0;
}

ManuscriptCount ManuscriptCounter::Finish() {
  Terminate();
  ManuscriptCount count;
  count.lines = lines_;
  count.characters = characters_;
  count.katakana = (classSeen_ & kKana) != 0;
  // Line-break codes: every CR LF also counted its CR, so CRs beyond the pairs stand alone.
  int64_t win = crLfCount_;
  int64_t mac = crCount_;
  if (win > 0) {
    if (mac == win) win = 1, mac = 0;
    if (mac > win) win = 1, mac = 1;
  } else if (mac > 0) {
    mac = 1;
  }
  count.winBreaks = static_cast<int>(win);
  count.macBreaks = static_cast<int>(mac);
  count.unixBreaks = bareLf_ ? 1 : 0;
  return count;
}

ManuscriptCount CountManuscript(const char* text, size_t length, int32_t cellsPerLine,
                                const char* kinsokuSet) {
  ManuscriptCounter counter(cellsPerLine, kinsokuSet);
  counter.Feed(text, length);
  return counter.Finish();
}

std::string ComposeManuscriptReport(int32_t cellsPerLine, int32_t linesPerSheet,
                                    const char* kinsokuSet, const ManuscriptCount& count) {
  const int64_t cells = EffectiveGridSize(cellsPerLine);
  const int64_t lines = EffectiveGridSize(linesPerSheet);
  using std::to_string;
  std::string report;
  report.reserve(400);
  report += texts::kReportGrid + to_string(cells) + texts::kReportTimes + to_string(lines) + texts::kLineEnd;
  report += texts::kReportSheets + to_string(count.lines / lines) + texts::kReportSheetsAnd +
            to_string(count.lines % lines) + texts::kReportLineUnit + texts::kLineEnd;
  report += texts::kReportTotalLines + to_string(count.lines) + texts::kReportLineUnit + texts::kLineEnd;
  report += texts::kReportTotalChars + to_string(count.characters) + texts::kReportCharUnit + texts::kLineEnd;
  report += texts::kReportKinsoku;
  report += kinsokuSet;
  report += texts::kReportKana;
  report += count.katakana ? texts::kReportKanaPresent : texts::kReportKanaAbsent;
  report += texts::kReportBreaks + to_string(count.winBreaks) + texts::kReportMac +
            to_string(count.macBreaks) + texts::kReportUnix + to_string(count.unixBreaks) + texts::kLineEnd;
  return report;
}

}  // namespace wrenna::counter
