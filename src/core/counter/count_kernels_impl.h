// The count's block kernel, written once over the instruction set's operations (Ops: Classify,
// Popcount, Fills, FreshFills, and whether Classify tells the bytes that may stop a block) and
// compiled once per width (count_kernels_sse2.cpp, count_kernels_avx2.cpp,
// count_kernels_avx512.cpp). Included, after count_bits_impl.h, inside an unnamed namespace by
// each kernel's file.
// A source line's cells between two line ends are counted by population count; the cells at
// which lines fill are picked out all at once, and only the byte after each faces the kinsoku
// test, by one look at the set's pairs.

// The cells of one run within a source line, added to the line's column and full rows: the
// count grows, and the cells at which lines fill are or-ed into fills.
template <class Ops>
inline void AddRun(uint64_t run, int32_t cells, uint64_t period, int32_t& column, int64_t& fullRows, uint64_t& fills) {
  const int count = Ops::Popcount(run);
  const uint64_t filled = Ops::Fills(run, count, cells - column, cells, period);
  const int full = Ops::Popcount(filled);
  fills |= filled;
  fullRows += full;
  column += count - full * cells;
}

// Whether a block stops at its tested bytes: one without a cell (which leaves the line full for
// the byte after it, Step's case), or one that hangs, by the set's pairs; candidates are tested
// bytes among which are all that begin a pair.
inline bool StopsAt(const KinsokuPairs& pairs, const uint8_t* p, uint64_t candidates, uint64_t noCell) {
  uint64_t stop = noCell;
  for (uint64_t left = candidates; left != 0; left &= left - 1) stop |= PairAt(pairs, p + LowestBit(left));
  return stop != 0;
}

template <class Ops>
const uint8_t* CountBlocks(CountTally& tally, const KinsokuPairs& pairs, const uint8_t* p, const uint8_t* end) {
  const Ops ops(pairs);
  const int32_t cells = tally.cells;
  const uint64_t period = tally.fullPeriod;
  const uint64_t fresh = cells <= kBlock ? period << (cells - 1) : 0;  // the fills of a line from its start
  if (end - p > kKernelBlocks * kBlock) end = p + kKernelBlocks * kBlock;
  int32_t column = tally.column;
  int64_t fullRows = tally.fullRows;
  // The counts of the blocks taken, a 16-bit field each (a block adds at most 128 to each, a call
  // takes at most kKernelBlocks blocks), from the lowest: cells, CR bytes, LF bytes right after a
  // CR, and lines, which are those of the source lines finished here together with the full rows
  // of the line going on at the end less those of the line going on at the start.
  uint64_t sums = 0;
  uint64_t skip = tally.skipNext;       // 1: the block's first byte is skipped
  uint64_t crBefore = tally.pendingCr;  // 1: the byte before the block is an examined CR
  uint64_t kana = (tally.classSeen & kKana) != 0 ? 1 : 0, bareLfs = 0;
  for (; end - p > kBlock; p += kBlock) {
    __builtin_prefetch(p + kNulWindow);
    const BlockMasks m = ops.Classify(p, kana == 0);
    uint32_t skipAfter = static_cast<uint32_t>(skip);
    const uint64_t examined = (m.lead | skip) == 0 ? ~uint64_t{0} : ~SkippedBytes(m.lead, skipAfter);
    const uint64_t cellBytes = m.cell & examined;
    const uint64_t cr = m.cr & examined;
    const uint64_t lf = m.line & ~m.cr & examined;
    const uint64_t lfAfterCr = lf & ((cr << 1) | crBefore);  // the LF halves of CR LF end no line
    const uint64_t bareLf = lf & ~lfAfterCr;
    const uint64_t ends = cr | bareLf;
    // The bytes that face the kinsoku test: the first examined one when the line is full at the
    // start, and the one examined after each cell that fills a line.
    uint64_t tested = column == 0 && fullRows > 0 ? examined & (0 - examined) : 0;
    uint64_t fills = 0;
    // The line going on from before the block, up to the first line end; then each line after a
    // line end, up to the next one or the block's end.
    const uint64_t first = ends & (0 - ends);
    int32_t blockColumn = column;
    int64_t blockRows = fullRows;
    AddRun<Ops>(cellBytes & (first - 1), cells, period, blockColumn, blockRows, fills);
    if (ends != 0) {
      uint64_t from = ~(first | (first - 1));  // the bits after the line end
      for (uint64_t next = ends & (ends - 1); next != 0; next &= next - 1) {
        const uint64_t endBit = next & (0 - next);
        fills |= Ops::FreshFills(cellBytes & from & (endBit - 1), cells, fresh, period);
        from = ~(endBit | (endBit - 1));
      }
      // The line after the last line end goes on into the next block.
      const uint64_t lastFills = Ops::FreshFills(cellBytes & from, cells, fresh, period);
      fills |= lastFills;
      blockRows = Ops::Popcount(lastFills);
      blockColumn = Ops::Popcount(cellBytes & from) - static_cast<int32_t>(blockRows) * cells;
    }
    // A lead byte skips the byte after it, so after each filling cell comes the byte examined
    // next (beyond the block: the next block's first, from the line's state).
    const uint64_t after = tested | ((fills & ~m.lead) << 1) | ((fills & m.lead) << 2);
    // Line ends take no kinsoku test.
    tested = after & ~m.line;
    if constexpr (Ops::kTellsSuspects) {
      if ((tested & m.suspects) != 0 && StopsAt(pairs, p, tested & m.suspects, tested & ~cellBytes)) break;
    } else {
      if (StopsAt(pairs, p, tested, tested & ~cellBytes)) break;
    }
    // A source line takes its cells rounded up to whole lines, an empty one a line: one line for
    // each filled line, one more for each line end that does not come right after the cell that
    // filled its line.
    const uint64_t blockLines = Ops::Popcount(fills) + Ops::Popcount(ends & ~after);
    sums += Ops::Popcount(cellBytes) + (static_cast<uint64_t>(Ops::Popcount(cr)) << 16) +
            (static_cast<uint64_t>(Ops::Popcount(lfAfterCr)) << 32) + (blockLines << 48);
    fullRows = blockRows;
    column = blockColumn;
    bareLfs |= bareLf;
    kana |= m.kana & examined;
    skip = skipAfter;
    crBefore = cr >> 63;
  }
  const int64_t linesAdded = static_cast<int64_t>(sums >> 48);
  const int64_t cellsAdded = static_cast<int64_t>(sums & 0xFFFF);
  tally.lines += linesAdded - (fullRows - tally.fullRows);
  tally.characters += cellsAdded - ((fullRows - tally.fullRows) * cells + column - tally.column);
  tally.crCount += (sums >> 16) & 0xFFFF;
  tally.crLfCount += (sums >> 32) & 0xFFFF;
  tally.column = column;
  tally.fullRows = fullRows;
  tally.skipNext = static_cast<uint32_t>(skip);
  tally.pendingCr = static_cast<uint32_t>(crBefore);
  if (kana != 0) tally.classSeen |= kKana;
  if (bareLfs != 0) tally.bareLf = true;
  return p;
}
