// The count's block kernel, written once over the instruction set's operations (Ops: Classify,
// Popcount, Fills) and compiled once per width (count_kernels_sse2.cpp, count_kernels_avx2.cpp).
// Included, after count_bits_impl.h, inside an unnamed namespace by each kernel's file.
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

// A source line takes its cells rounded up to whole lines, an empty one a line.
inline int64_t LinesOf(int32_t column, int64_t fullRows) { return fullRows + (column != 0 || fullRows == 0); }

template <class Ops>
const uint8_t* CountBlocks(CountTally& tally, const KinsokuPairs& pairs, const uint8_t* p, const uint8_t* end) {
  CountTally t = tally;  // in registers
  const int32_t cells = t.cells;
  const uint64_t period = t.fullPeriod;
  for (; end - p > kBlock; p += kBlock) {
    __builtin_prefetch(p + kPrefetchAhead);
    const BlockMasks m = Ops::Classify(p, (t.classSeen & kKana) == 0);
    uint32_t skipAfter = t.skipNext;
    const uint64_t examined = ~SkippedBytes(m.lead, skipAfter);
    const uint64_t cellBytes = m.cell & examined;
    const uint64_t cr = m.cr & examined;
    const uint64_t lf = m.line & ~m.cr & examined;
    const uint64_t lfAfterCr = lf & ((cr << 1) | t.pendingCr);  // the LF halves of CR LF end no line
    const uint64_t bareLf = lf & ~lfAfterCr;
    const uint64_t ends = cr | bareLf;
    // The bytes that face the kinsoku test: the first examined one when the line is full at the
    // start, and the one examined after each cell that fills a line.
    uint64_t tested = t.column == 0 && t.fullRows > 0 ? examined & (0 - examined) : 0;
    uint64_t fills = 0;
    // The line going on from before the block, up to the first line end; then each line after a
    // line end, up to the next one or the block's end.
    const uint64_t first = ends & (0 - ends);
    int32_t blockColumn = t.column;
    int64_t blockRows = t.fullRows, blockLines = 0, blockCharacters = 0;
    AddRun<Ops>(cellBytes & (first - 1), cells, period, blockColumn, blockRows, fills);
    if (ends != 0) {
      uint64_t from = ~(first | (first - 1));  // the bits after the line end
      for (uint64_t next = ends & (ends - 1);; next &= next - 1) {
        blockLines += LinesOf(blockColumn, blockRows);
        blockCharacters += blockRows * cells + blockColumn;
        blockColumn = 0;
        blockRows = 0;
        const uint64_t endBit = next & (0 - next);
        AddRun<Ops>(cellBytes & from & (endBit - 1), cells, period, blockColumn, blockRows, fills);
        if (next == 0) break;
        from = ~(endBit | (endBit - 1));
      }
    }
    // A lead byte skips the byte after it. Line ends take no test; bytes beyond the block take it
    // in the next one, from the line's state.
    tested |= ((fills & ~m.lead) << 1) | ((fills & m.lead) << 2);
    tested &= ~m.line;
    // A tested byte without a cell leaves the line full for the byte after it: Step's case.
    uint64_t stop = tested & ~cellBytes;
    for (uint64_t left = tested; left != 0; left &= left - 1) {
      const int i = LowestBit(left);
      stop |= PairAt(pairs, p + i);
    }
    if (stop != 0) break;
    t.column = blockColumn;
    t.fullRows = blockRows;
    t.lines += blockLines;
    t.characters += blockCharacters;
    t.crCount += Ops::Popcount(cr);
    t.crLfCount += Ops::Popcount(lfAfterCr);
    t.bareLf |= bareLf != 0;
    t.pendingCr = static_cast<uint32_t>(cr >> 63);
    t.skipNext = skipAfter;
    if (m.kana & examined) t.classSeen |= kKana;
  }
  tally = t;
  return p;
}
