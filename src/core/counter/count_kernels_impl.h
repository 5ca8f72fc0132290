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

template <class Ops>
const uint8_t* CountBlocks(CountTally& tally, const KinsokuPairs& pairs, const uint8_t* p, const uint8_t* end) {
  const int32_t cells = tally.cells;
  const uint64_t period = tally.fullPeriod;
  const uint64_t fresh = cells <= kBlock ? period << (cells - 1) : 0;  // the fills of a line from its start
  int32_t column = tally.column;
  // Manuscript lines of the source lines finished here: the full rows of the line going on at the
  // start, what each block adds, less the full rows of the line going on at the end.
  int64_t fullRows = tally.fullRows, lines = fullRows;
  // The cells of the lines finished here: those of the line going on at the start, every cell
  // counted, less those of the line going on at the end.
  int64_t characters = fullRows * cells + column;
  // CR bytes, and 2^32 times the LF bytes right after a CR (a call takes fewer than 2^32 bytes).
  uint64_t breaks = 0;
  uint32_t carry = tally.skipNext | tally.pendingCr << 1;  // the byte after the block: skipped, after a CR
  uint64_t kana = (tally.classSeen & kKana) != 0 ? 1 : 0, bareLfs = 0;
  for (; end - p > kBlock; p += kBlock) {
    __builtin_prefetch(p + kNulWindow);
    const BlockMasks m = Ops::Classify(p, kana == 0);
    uint32_t skipAfter = carry & 1;
    const uint64_t examined = (m.lead | skipAfter) == 0 ? ~uint64_t{0} : ~SkippedBytes(m.lead, skipAfter);
    const uint64_t cellBytes = m.cell & examined;
    const uint64_t cr = m.cr & examined;
    const uint64_t lf = m.line & ~m.cr & examined;
    const uint64_t lfAfterCr = lf & ((cr << 1) | (carry >> 1));  // the LF halves of CR LF end no line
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
    // A source line takes its cells rounded up to whole lines, an empty one a line: one line for
    // each line end, one more for each filled line, one less where a line end comes right after
    // the cell that filled its line.
    const int64_t blockLines = Ops::Popcount(ends) + Ops::Popcount(fills) - Ops::Popcount(after & ends);
    // Line ends take no kinsoku test.
    tested = after & ~m.line;
    // A tested byte without a cell leaves the line full for the byte after it: Step's case.
    uint64_t stop = tested & ~cellBytes;
    for (uint64_t left = tested; left != 0; left &= left - 1) {
      const int i = LowestBit(left);
      stop |= PairAt(pairs, p + i);
    }
    if (stop != 0) break;
    column = blockColumn;
    fullRows = blockRows;
    lines += blockLines;
    characters += Ops::Popcount(cellBytes);
    breaks += Ops::Popcount(cr) + (static_cast<uint64_t>(Ops::Popcount(lfAfterCr)) << 32);
    bareLfs |= bareLf;
    kana |= m.kana & examined;
    carry = skipAfter | static_cast<uint32_t>(cr >> 63) << 1;
  }
  tally.column = column;
  tally.fullRows = fullRows;
  tally.lines += lines - fullRows;
  tally.characters += characters - (fullRows * cells + column);
  tally.crCount += static_cast<uint32_t>(breaks);
  tally.crLfCount += breaks >> 32;
  tally.skipNext = carry & 1;
  tally.pendingCr = carry >> 1;
  if (kana != 0) tally.classSeen |= kKana;
  if (bareLfs != 0) tally.bareLf = true;
  return p;
}
