#include "core/counter/count.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A block of 64 bytes as bit masks, bit i for byte i.
constexpr int kBlock = 64;
struct BlockMasks {
  uint64_t lead;  // 0x81-0x9F, 0xE0-0xEF
  uint64_t cell;  // bytes that take a cell when examined
  uint64_t kana;  // 0xA0-0xDD
  uint64_t line;  // CR and LF
};

#if defined(__SSE2__)
// Bytes of v within lo..hi (unsigned), as 0xFF lanes.
inline __m128i InRange(__m128i v, uint8_t lo, uint8_t hi) {
  const __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(lo)));
  return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(static_cast<char>(hi - lo))), shifted);
}

inline uint64_t Bits(__m128i lanes, int at) {
  return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(lanes))) << at;
}

inline BlockMasks ClassifyBlock(const uint8_t* p) {
  BlockMasks m = {0, 0, 0, 0};
  for (int at = 0; at < kBlock; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i lead = _mm_or_si128(InRange(v, 0x81, 0x9F), InRange(v, 0xE0, 0xEF));
    const __m128i kana = InRange(v, 0xA0, 0xDD);
    const __m128i cell = _mm_or_si128(_mm_or_si128(InRange(v, 0x20, 0x7F), kana), lead);
    const __m128i line = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    m.lead |= Bits(lead, at);
    m.kana |= Bits(kana, at);
    m.cell |= Bits(cell, at);
    m.line |= Bits(line, at);
  }
  return m;
}
#else
inline BlockMasks ClassifyBlock(const uint8_t* p) {
  BlockMasks m = {0, 0, 0, 0};
  for (int i = 0; i < kBlock; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    const uint8_t c = kClasses[p[i]];
    if (c & kLead) m.lead |= bit;
    if (c & kCell) m.cell |= bit;
    if (c & kKana) m.kana |= bit;
    if (c & kBreak) m.line |= bit;
  }
  return m;
}
#endif

inline int LowestBit(uint64_t x) { return __builtin_ctzll(x); }

// Byte i of the result: the set bits of x in its bytes 0 to i (so the top byte is the total).
// Plain arithmetic: the baseline instruction set has no population count.
inline uint64_t BytePrefixCounts(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return x * 0x0101010101010101ull;
}

constexpr std::array<std::array<uint8_t, 8>, 256> MakeSelectInByte() {
  std::array<std::array<uint8_t, 8>, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    int k = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (byte & (1 << bit)) table[byte][k++] = static_cast<uint8_t>(bit);
    }
  }
  return table;
}

constexpr std::array<std::array<uint8_t, 8>, 256> kSelectInByte = MakeSelectInByte();

// The position of the n-th set bit of x (n >= 1, at most the bits set), prefix being
// BytePrefixCounts(x).
inline int NthSetBit(uint64_t x, uint64_t prefix, int n) {
  const uint64_t reached =
      ((prefix | 0x8080808080808080ull) - 0x0101010101010101ull * static_cast<uint64_t>(n)) & 0x8080808080808080ull;
  const int byteIndex = LowestBit(reached) >> 3;
  const int before = byteIndex == 0 ? 0 : static_cast<int>((prefix >> (8 * byteIndex - 8)) & 0xFF);
  return 8 * byteIndex + kSelectInByte[(x >> (8 * byteIndex)) & 0xFF][n - before - 1];
}
inline uint64_t AtOrAbove(int pos) { return pos >= kBlock ? 0 : ~uint64_t{0} << pos; }
inline uint64_t Below(int pos) { return pos >= kBlock ? ~uint64_t{0} : (uint64_t{1} << pos) - 1; }

// The second bytes in a block: each examined lead byte skips the byte after it, so in a run of
// lead bytes every other one is skipped. skipFirst says whether byte 0 is skipped, and comes back
// saying whether the byte after the block is. (The same odd-run arithmetic as for escapes.)
inline uint64_t SkippedBytes(uint64_t lead, uint32_t& skipFirst) {
  const uint64_t carry = skipFirst;
  lead &= ~carry;
  const uint64_t follows = (lead << 1) | carry;
  const uint64_t even = 0x5555555555555555ull;
  const uint64_t oddStarts = lead & ~even & ~follows;
  uint64_t evenStarts;
  skipFirst = __builtin_add_overflow(oddStarts, lead, &evenStarts) ? 1 : 0;
  return (even ^ (evenStarts << 1)) & follows;
}

CountScan g_countScan = CountScan::kBlocks;

}  // namespace

void UseCountScan(CountScan scan) { g_countScan = scan; }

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
  return PairHangs(byte, follower);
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
  Step(heldByte_, follower);
}

CountStep ManuscriptCounter::Step(uint8_t byte, uint8_t follower) {
  const uint8_t c = kClasses[byte];
  if (skipNext_ != 0) {
    skipNext_ = 0;
    return CountStep::kSkipped;
  }
  if (c & kBreak) {
    if (byte == '\n' && pendingCr_ != 0) {
      pendingCr_ = 0;
      ++crLfCount_;
      return CountStep::kCrLfHalf;
    }
    if (byte == '\r') {
      pendingCr_ = 1;
      ++crCount_;
    } else {
      bareLf_ = true;
    }
    EndLine(fullRows_, column_);
    return CountStep::kLineEnd;
  }
  pendingCr_ = 0;
  if (column_ == 0 && fullRows_ > 0 && Hangs(byte, follower)) {
    // The line is full and this byte would begin the next one: it hangs at the end of the full
    // line, giving back one cell of the line.
    --fullRows_;
    column_ = cells_ - 1;
    ++characters_;
    return CountStep::kHang;
  }
  column_ += c & kCell;
  classSeen_ |= c;
  skipNext_ = (c >> 1) & 1;
  if (column_ == cells_) column_ = 0, ++fullRows_;
  return (c & kCell) ? CountStep::kCell : CountStep::kNothing;
}

// One forward pass over bytes without NUL: 64-byte blocks as bit masks, then the last bytes one
// at a time through Step. A byte at a full line whose follower lies in the next piece is held
// until that piece comes.
void ManuscriptCounter::Scan(const uint8_t* p, const uint8_t* end) {
  if (p == end) return;
  if (held_) ResolveHeld(*p);
  // Whole blocks while a follower byte lies beyond each; the rest byte by byte.
  if (g_countScan == CountScan::kBlocks) {
    while (end - p > kBlock) p += ScanBlock(p);
  }
  for (; p < end; ++p) {
    if (p + 1 == end && skipNext_ == 0 && column_ == 0 && fullRows_ > 0 && (kClasses[*p] & kBreak) == 0) {
      // The line is full and the follower lies in the next piece: the kinsoku test waits for it.
      pendingCr_ = 0;
      held_ = true;
      heldByte_ = *p;
      return;
    }
    Step(*p, p + 1 < end ? p[1] : 0);  // at the end the follower is never asked for
  }
}

void ManuscriptCounter::EndLine(int64_t& fullRows, int32_t& column) {
  // A source line takes its cells rounded up to whole lines, an empty one a line.
  lines_ += fullRows + (column != 0 || fullRows == 0);
  characters_ += fullRows * cells_ + column;
  fullRows = 0;
  column = 0;
}

// One block of 64 bytes (p[64] exists, for the kinsoku pattern of the last byte). Cells are
// counted a run at a time between the events: line breaks, and the full lines at which the next
// examined byte faces the kinsoku test, which Step takes. A hanging byte ends the block early,
// since the byte after it is examined whatever the lead bytes before said. Returns the bytes
// consumed.
size_t ManuscriptCounter::ScanBlock(const uint8_t* p) {
  const BlockMasks m = ClassifyBlock(p);
  uint32_t skipAfter = skipNext_;
  const uint64_t examined = ~SkippedBytes(m.lead, skipAfter);
  const uint64_t cellBytes = m.cell & examined;
  const uint64_t lineBytes = m.line & examined;
  const int32_t cells = cells_;
  int32_t column = column_;
  int64_t fullRows = fullRows_;
  int pos = 0;                      // bytes before pos are done
  uint64_t breaksLeft = lineBytes;  // the breaks at or after pos
  int lineEnd = breaksLeft != 0 ? LowestBit(breaksLeft) : kBlock;
  for (;;) {
    if (column == 0 && fullRows > 0) {
      const uint64_t ahead = examined & AtOrAbove(pos);
      if (ahead == 0) break;
      const int n = LowestBit(ahead);
      if (((lineBytes >> n) & 1) == 0) {
        // The kinsoku test: Step takes the byte, as it takes every byte outside the blocks.
        column_ = column;
        fullRows_ = fullRows;
        skipNext_ = 0;
        if (Step(p[n], p[n + 1]) == CountStep::kHang) {
          if (m.kana & examined & Below(n)) classSeen_ |= kKana;
          return static_cast<size_t>(n) + 1;
        }
        column = column_;
        fullRows = fullRows_;
        pos = n + 1;
        continue;
      }
    }
    const uint64_t run = cellBytes & AtOrAbove(pos) & Below(lineEnd);
    const uint64_t prefix = BytePrefixCounts(run);
    const int count = static_cast<int>(prefix >> 56);
    const int32_t need = cells - column;
    if (count >= need) {
      // The line fills at the need-th cell of the run.
      pos = NthSetBit(run, prefix, need) + 1;
      column = 0;
      ++fullRows;
      continue;
    }
    column += count;
    if (lineEnd == kBlock) break;
    // The examined byte before a break is a CR exactly when it is the byte right before it.
    const bool afterCr =
        lineEnd == 0 ? pendingCr_ != 0 : ((lineBytes >> (lineEnd - 1)) & 1) != 0 && p[lineEnd - 1] == '\r';
    breaksLeft &= breaksLeft - 1;
    pos = lineEnd + 1;
    if (p[lineEnd] == '\n' && afterCr) {
      ++crLfCount_;
    } else {
      if (p[lineEnd] == '\r') {
        ++crCount_;
        // CR LF in one step (an LF after a CR is always examined).
        if (pos < kBlock && p[pos] == '\n') {
          ++crLfCount_;
          breaksLeft &= breaksLeft - 1;
          ++pos;
        }
      } else {
        bareLf_ = true;
      }
      EndLine(fullRows, column);
    }
    lineEnd = breaksLeft != 0 ? LowestBit(breaksLeft) : kBlock;
  }
  column_ = column;
  fullRows_ = fullRows;
  skipNext_ = skipAfter;
  pendingCr_ = ((lineBytes >> 63) & 1) != 0 && p[63] == '\r';
  if (m.kana & examined) classSeen_ |= kKana;
  return kBlock;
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

ManuscriptCount CountManuscript(const char* text, size_t length, int32_t cellsPerLine, const char* kinsokuSet) {
  ManuscriptCounter counter(cellsPerLine, kinsokuSet);
  counter.Feed(text, length);
  return counter.Finish();
}

std::string ComposeManuscriptReport(int32_t cellsPerLine, int32_t linesPerSheet, const char* kinsokuSet,
                                    const ManuscriptCount& count) {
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
  report += texts::kReportBreaks + to_string(count.winBreaks) + texts::kReportMac + to_string(count.macBreaks) +
            texts::kReportUnix + to_string(count.unixBreaks) + texts::kLineEnd;
  return report;
}

}  // namespace wrenna::counter
