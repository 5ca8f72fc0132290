#include "core/counter/count.h"

#include <algorithm>
#include <cstring>

#include "core/counter/count_kernels.h"
#include "core/counter/texts.h"
#include "core/processor.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wrenna::counter {
namespace {

#include "core/counter/count_bits_impl.h"

inline uint64_t AtOrAbove(int pos) { return pos >= kBlock ? 0 : ~uint64_t{0} << pos; }
inline uint64_t Below(int pos) { return pos >= kBlock ? ~uint64_t{0} : (uint64_t{1} << pos) - 1; }

bool ProcessorRunsAvx2Kernel() {
#if defined(__GNUC__) && defined(__x86_64__)
  // The kernel deposits bits (pdep), which the first two Zen generations take in microcode
  // (ProcessorHasAvx2Set has read what the processor is).
  return ProcessorHasAvx2Set() && !__builtin_cpu_is("znver1") && !__builtin_cpu_is("znver2");
#else
  return false;
#endif
}

// The AVX-512 kernel, which deposits bits as the AVX2 one does.
bool ProcessorRunsAvx512Kernel() { return ProcessorRunsAvx2Kernel() && ProcessorHasAvx512Set(); }

// The kernel of a scan; null for Step alone, and when this build or processor has none.
CountKernel KernelOf(CountScan scan) {
  switch (scan) {
    case CountScan::kStepAlone: return nullptr;
    case CountScan::kSse2Blocks: return Sse2CountKernel();
    case CountScan::kAvx2Blocks: return ProcessorRunsAvx2Kernel() ? Avx2CountKernel() : nullptr;
    case CountScan::kAvx512Blocks: return ProcessorRunsAvx512Kernel() ? Avx512CountKernel() : nullptr;
    case CountScan::kBlocks: break;
  }
  for (CountScan widest : {CountScan::kAvx512Blocks, CountScan::kAvx2Blocks}) {
    if (const CountKernel kernel = KernelOf(widest)) return kernel;
  }
  return Sse2CountKernel();
}

struct CountScanChoice {
  CountScan scan = CountScan::kBlocks;
  CountKernel kernel = nullptr;  // KernelOf(scan), once known
  bool known = false;
};
CountScanChoice g_countScan;

CountKernel ActiveKernel() {
  if (!g_countScan.known) {
    g_countScan.kernel = KernelOf(g_countScan.scan);
    g_countScan.known = true;
  }
  return g_countScan.kernel;
}

}  // namespace

bool UseCountScan(CountScan scan) {
  const CountKernel kernel = KernelOf(scan);
  if (kernel == nullptr && scan != CountScan::kStepAlone) return false;
  g_countScan = {scan, kernel, true};
  return true;
}

ManuscriptCounter::ManuscriptCounter(int32_t cellsPerLine, const char* kinsokuSet) {
  t_.cells = EffectiveGridSize(cellsPerLine);
  for (int cell = 0; cell < kBlock; cell += t_.cells) t_.fullPeriod |= uint64_t{1} << cell;
  for (const uint8_t* p = reinterpret_cast<const uint8_t*>(kinsokuSet); *p != 0; ++p) {
    singles_[p[0] >> 6] |= uint64_t{1} << (p[0] & 63);
    if (p[1] != 0) pairs_.Add(p[0], p[1]);
  }
}

// The kinsoku pattern is the byte and its follower as a string (the byte alone before the
// terminator), searched for anywhere in the set's bytes.
bool ManuscriptCounter::Hangs(uint8_t byte, uint8_t follower) const {
  if (follower == 0) return (singles_[byte >> 6] >> (byte & 63)) & 1;
  return pairs_.Has(byte, follower);
}

// One forward pass over the piece: the NUL search a window ahead, whole blocks behind it, then
// the last bytes one at a time.
void ManuscriptCounter::Feed(const char* bytes, size_t length) {
  if (terminated_ || length == 0) return;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes);
  const uint8_t* const end = p + length;
  const uint8_t* clean = p;  // the bytes from p up to clean hold no NUL
  bool nul = false;
  do {
    const size_t window = std::min(static_cast<size_t>(end - clean), kNulWindow);
    const void* found = std::memchr(clean, 0, window);
    nul = found != nullptr;
    clean = nul ? static_cast<const uint8_t*>(found) : clean + window;
    if (held_ && p < clean) ResolveHeld(*p);
    p = ScanBlocks(p, clean);
  } while (!nul && clean < end);
  ScanRest(p, clean);
  if (nul) Terminate();
}

void ManuscriptCounter::ResolveHeld(uint8_t follower) {
  held_ = false;
  Step(heldByte_, follower);
}

CountStep ManuscriptCounter::Step(uint8_t byte, uint8_t follower) {
  const uint8_t c = kClasses[byte];
  if (t_.skipNext != 0) {
    t_.skipNext = 0;
    return CountStep::kSkipped;
  }
  if (c & kBreak) {
    if (byte == '\n' && t_.pendingCr != 0) {
      t_.pendingCr = 0;
      ++t_.crLfCount;
      return CountStep::kCrLfHalf;
    }
    if (byte == '\r') {
      t_.pendingCr = 1;
      ++t_.crCount;
    } else {
      t_.bareLf = true;
    }
    EndLine(t_.fullRows, t_.column);
    return CountStep::kLineEnd;
  }
  t_.pendingCr = 0;
  if (t_.column == 0 && t_.fullRows > 0 && Hangs(byte, follower)) {
    // The line is full and this byte would begin the next one: it hangs at the end of the full
    // line, giving back one cell of the line.
    --t_.fullRows;
    t_.column = t_.cells - 1;
    ++t_.characters;
    return CountStep::kHang;
  }
  t_.column += c & kCell;
  t_.classSeen |= c;
  t_.skipNext = (c >> 1) & 1;
  if (t_.column == t_.cells) t_.column = 0, ++t_.fullRows;
  return (c & kCell) ? CountStep::kCell : CountStep::kNothing;
}

// Whole blocks while a follower byte lies beyond each: the kernel's, and between them the blocks
// it leaves, with Step at the full lines.
const uint8_t* ManuscriptCounter::ScanBlocks(const uint8_t* p, const uint8_t* end) {
  const CountKernel kernel = ActiveKernel();
  if (kernel == nullptr) return p;
  while (end - p > kBlock) {
    p = kernel(t_, pairs_, p, end);
    if (end - p > kBlock) p += ScanBlock(p);
  }
  return p;
}

// The last bytes through Step. A byte at a full line whose follower lies in the next piece is
// held until that piece comes.
void ManuscriptCounter::ScanRest(const uint8_t* p, const uint8_t* end) {
  for (; p < end; ++p) {
    if (p + 1 == end && t_.skipNext == 0 && t_.column == 0 && t_.fullRows > 0 && (kClasses[*p] & kBreak) == 0) {
      // The line is full and the follower lies in the next piece: the kinsoku test waits for it.
      t_.pendingCr = 0;
      held_ = true;
      heldByte_ = *p;
      return;
    }
    Step(*p, p + 1 < end ? p[1] : 0);  // at the end the follower is never asked for
  }
}

void ManuscriptCounter::EndLine(int64_t& fullRows, int32_t& column) {
  // A source line takes its cells rounded up to whole lines, an empty one a line.
  t_.lines += fullRows + (column != 0 || fullRows == 0);
  t_.characters += fullRows * t_.cells + column;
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
  uint32_t skipAfter = t_.skipNext;
  const uint64_t examined = ~SkippedBytes(m.lead, skipAfter);
  const uint64_t cellBytes = m.cell & examined;
  const uint64_t lineBytes = (m.lf | m.cr) & examined;
  const int32_t cells = t_.cells;
  int32_t column = t_.column;
  int64_t fullRows = t_.fullRows;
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
        t_.column = column;
        t_.fullRows = fullRows;
        t_.skipNext = 0;
        if (Step(p[n], p[n + 1]) == CountStep::kHang) {
          if (m.kana & examined & Below(n)) t_.classSeen |= kKana;
          return static_cast<size_t>(n) + 1;
        }
        column = t_.column;
        fullRows = t_.fullRows;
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
        lineEnd == 0 ? t_.pendingCr != 0 : ((lineBytes >> (lineEnd - 1)) & 1) != 0 && p[lineEnd - 1] == '\r';
    breaksLeft &= breaksLeft - 1;
    pos = lineEnd + 1;
    if (p[lineEnd] == '\n' && afterCr) {
      ++t_.crLfCount;
    } else {
      if (p[lineEnd] == '\r') {
        ++t_.crCount;
        // CR LF in one step (an LF after a CR is always examined).
        if (pos < kBlock && p[pos] == '\n') {
          ++t_.crLfCount;
          breaksLeft &= breaksLeft - 1;
          ++pos;
        }
      } else {
        t_.bareLf = true;
      }
      EndLine(fullRows, column);
    }
    lineEnd = breaksLeft != 0 ? LowestBit(breaksLeft) : kBlock;
  }
  t_.column = column;
  t_.fullRows = fullRows;
  t_.skipNext = skipAfter;
  t_.pendingCr = ((lineBytes >> 63) & 1) != 0 && p[63] == '\r';
  if (m.kana & examined) t_.classSeen |= kKana;
  return kBlock;
}

void ManuscriptCounter::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  if (held_) ResolveHeld(0);
  // End of text: a lead byte right before the terminator keeps its cell; the terminator is never
  // skipped. An empty last line adds nothing.
  t_.lines += t_.fullRows + (t_.column != 0);
  t_.characters += t_.fullRows * t_.cells + t_.column;
  t_.fullRows = 0;
  t_.column = 0;
}

void ManuscriptCounter::Append(const ManuscriptCounter& following) {
  if (terminated_) return;
  // At a fresh start no line goes on and nothing is held, so the figures of the finished lines
  // add up and the state between bytes is the following text's.
  const CountTally& f = following.t_;
  t_.lines += f.lines;
  t_.characters += f.characters;
  t_.crLfCount += f.crLfCount;
  t_.crCount += f.crCount;
  t_.classSeen |= f.classSeen;
  t_.bareLf = t_.bareLf || f.bareLf;
  t_.column = f.column;
  t_.fullRows = f.fullRows;
  t_.pendingCr = f.pendingCr;
  t_.skipNext = f.skipNext;
  held_ = following.held_;
  heldByte_ = following.heldByte_;
  terminated_ = following.terminated_;
}

ManuscriptCount ManuscriptCounter::Finish() {
  Terminate();
  ManuscriptCount count;
  count.lines = t_.lines;
  count.characters = t_.characters;
  count.katakana = (t_.classSeen & kKana) != 0;
  // Line-break codes: every CR LF also counted its CR, so CRs beyond the pairs stand alone.
  int64_t win = t_.crLfCount;
  int64_t mac = t_.crCount;
  if (win > 0) {
    if (mac == win) win = 1, mac = 0;
    if (mac > win) win = 1, mac = 1;
  } else if (mac > 0) {
    mac = 1;
  }
  count.winBreaks = static_cast<int>(win);
  count.macBreaks = static_cast<int>(mac);
  count.unixBreaks = t_.bareLf ? 1 : 0;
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
