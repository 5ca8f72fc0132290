// The count's block kernel, written once over the instruction set's operations (Ops: Classify,
// Popcount, Fills, FreshFills, and whether Classify tells the bytes that may stop a block) and
// compiled once per width (count_kernels_sse2.cpp, count_kernels_avx2.cpp,
// count_kernels_avx512.cpp). Included, after count_bits_impl.h, inside an unnamed namespace by
// each kernel's file.
// A source line's cells between two line ends are counted by population count; the cells at
// which lines fill are picked out all at once, and only the byte after each faces the kinsoku
// test, by one look at the set's pairs. A byte that hangs is taken here too: the block is counted
// again up to it, and the next block begins after it.

// A source line's full rows and column in one number, full rows << 32 | column (the kernels
// leave lines of 2^30 rows or more to Step): a run's cells add to it, and each row they fill adds
// kRow less a row's cells.
inline constexpr uint64_t kRow = uint64_t{1} << 32;
inline int32_t ColumnOf(uint64_t line) { return static_cast<int32_t>(static_cast<uint32_t>(line)); }
inline int64_t FullRowsOf(uint64_t line) { return static_cast<int64_t>(line >> 32); }

// The cells of one run within a source line, added to the line (rowStep: kRow - cells): the
// count grows, and the cells at which lines fill are or-ed into fills.
template <class Ops>
inline void AddRun(uint64_t run, int32_t cells, uint64_t period, uint64_t rowStep, uint64_t& line, uint64_t& fills) {
  const int count = Ops::Popcount(run);
  const uint64_t filled = Ops::Fills(run, count, cells - ColumnOf(line), cells, period);
  fills |= filled;
  line += static_cast<uint64_t>(count) + static_cast<uint64_t>(Ops::Popcount(filled)) * rowStep;
}

// The tested bytes among candidates (among which are all that begin a pair) that hang, by the
// set's pairs.
inline uint64_t HangingBytes(const KinsokuPairs& pairs, const uint8_t* p, uint64_t candidates) {
  uint64_t hang = 0;
  for (uint64_t left = candidates; left != 0; left &= left - 1) {
    const int at = LowestBit(left);
    hang |= PairAt(pairs, p + at) << at;
  }
  return hang;
}

// One block counted from the state before it, or its bytes before a hanging one.
struct BlockCount {
  uint64_t cells;       // cells taken
  uint64_t crs;         // CR bytes examined
  uint64_t crLfs;       // LF bytes right after an examined CR
  uint64_t lines;       // manuscript lines, as CountBlocks adds them up
  uint64_t candidates;  // the examined bytes facing the kinsoku test that may hang or have no cell
  uint64_t noCell;      // the examined bytes facing the kinsoku test that have no cell
  uint64_t kana;        // half-width katakana examined (while the count has seen none)
  uint64_t bareLf;      // LF bytes not after a CR
  // What the next block starts from: the line (CountTally's column and full rows, as AddRun
  // keeps them), whether its first byte is skipped, whether the byte before it is an examined CR.
  uint64_t line;
  uint64_t skip;
  uint64_t crBefore;
};

// A block's classes and, from whether its first byte is skipped, the bytes examined in it: all
// that a block's count needs of its bytes, found a block ahead of it.
struct ExaminedBlock {
  BlockMasks m;
  uint64_t examined;
  uint64_t skipAfter;  // 1: the byte after the block is skipped
};

// The block at p (64 bytes) whose first byte is skipped when skip is 1. Inline wherever it is
// used (GCC left it a call in the AVX2 kernel, the block returned through memory).
template <class Ops>
__attribute__((always_inline)) inline ExaminedBlock Examine(const Ops& ops, const uint8_t* p, uint64_t skip,
                                                            bool seekKana) {
  ExaminedBlock e;
  e.m = ops.Classify(p, seekKana);
  uint32_t skipAfter = static_cast<uint32_t>(skip);
  e.examined = ~SkippedBytes(e.m.lead, skipAfter);
  e.skipAfter = skipAfter;
  return e;
}

// Counts the block e from the state before it: its bytes below before (all, or those before a
// hanging byte). The bytes that face the kinsoku test are the first examined one when the line
// is full at the start, and the one examined after each cell that fills a line; the caller tests
// them. Inline wherever it is used: the loop calls nothing, since a call would take the
// registers that the loop's state lives in.
template <class Ops>
__attribute__((always_inline)) inline BlockCount CountBlock(const ExaminedBlock& e, uint64_t line, uint64_t rowStep,
                                                            uint64_t crBefore, int32_t cells, uint64_t period,
                                                            uint64_t fresh, uint64_t before) {
  BlockCount b;
  const BlockMasks& m = e.m;
  const uint64_t examined = e.examined;
  const uint64_t cellBytes = m.cell & examined & before;
  const uint64_t cr = m.cr & examined & before;
  const uint64_t lf = m.lf & examined & before;
  const uint64_t lfAfterCr = lf & ((cr << 1) | crBefore);  // the LF halves of CR LF end no line
  b.bareLf = lf & ~lfAfterCr;
  const uint64_t ends = cr | b.bareLf;
  const uint64_t tested = ColumnOf(line) == 0 && line != 0 ? examined & (0 - examined) : 0;
  uint64_t fills = 0;
  // The line going on from before the block, up to the first line end; then each line after a
  // line end, up to the next one or the block's end.
  const uint64_t first = ends & (0 - ends);
  uint64_t blockLine = line;
  AddRun<Ops>(cellBytes & (first - 1), cells, period, rowStep, blockLine, fills);
  if (ends != 0) {
    // The line between the first two line ends without a branch (with one line end, the line
    // after it, which the last step takes again), those between more in a loop.
    const uint64_t rest = ends & (ends - 1);
    const uint64_t second = rest & (0 - rest);
    fills |= Ops::FreshFills(cellBytes & ~(first | (first - 1)) & (second - 1), cells, fresh, period);
    uint64_t from = ~(second | (second - 1));  // the bits after the line end
    if (second == 0) from = ~(first | (first - 1));
    for (uint64_t next = rest & (rest - 1); next != 0; next &= next - 1) {
      const uint64_t endBit = next & (0 - next);
      fills |= Ops::FreshFills(cellBytes & from & (endBit - 1), cells, fresh, period);
      from = ~(endBit | (endBit - 1));
    }
    // The line after the last line end goes on into the next block.
    const uint64_t lastFills = Ops::FreshFills(cellBytes & from, cells, fresh, period);
    fills |= lastFills;
    blockLine = static_cast<uint64_t>(Ops::Popcount(cellBytes & from)) +
                static_cast<uint64_t>(Ops::Popcount(lastFills)) * rowStep;
  }
  // A lead byte skips the byte after it, so after each filling cell comes the byte examined next
  // (beyond the block: the next block's first, from the line's state; a lead's bit added to
  // itself carries on to its second byte).
  const uint64_t after = tested | ((fills + (fills & m.lead)) << 1);
  // Line ends take no kinsoku test (and are no suspects).
  b.candidates = Ops::kTellsSuspects ? after & m.suspects : after & ~(m.lf | m.cr);
  b.noCell = b.candidates & ~cellBytes;
  // A source line takes its cells rounded up to whole lines, an empty one a line: one line for
  // each filled line, one more for each line end that does not come right after the cell that
  // filled its line (fills are cells, line ends are not: one count for both).
  b.lines = Ops::Popcount(fills | (ends & ~after));
  b.cells = Ops::Popcount(cellBytes);
  b.crs = Ops::Popcount(cr);
  b.crLfs = Ops::Popcount(lfAfterCr);
  b.kana = m.kana & examined & before;  // 0 when not sought
  b.line = blockLine;
  b.skip = e.skipAfter;
  b.crBefore = cr >> 63;
  return b;
}

// CountBlocks, with each block's half-width katakana sought when kSeekKana (while the count has
// seen none) and not at all otherwise.
template <class Ops, bool kSeekKana>
const uint8_t* CountBlocksSeeking(CountTally& tally, const KinsokuPairs& pairs, const uint8_t* p, const uint8_t* end) {
  if (end - p <= kBlock) return p;
  const Ops ops(pairs);
  const int32_t cells = tally.cells;
  const uint64_t period = tally.fullPeriod;
  const uint64_t fresh = cells <= kBlock ? period << (cells - 1) : 0;  // the fills of a line from its start
  if (end - p > kKernelBlocks * kBlock) end = p + kKernelBlocks * kBlock;
  if (tally.fullRows >= int64_t{1} << 30) return p;
  const uint64_t rowStep = kRow - static_cast<uint64_t>(cells);
  uint64_t line = static_cast<uint64_t>(tally.fullRows) * kRow + static_cast<uint32_t>(tally.column);
  uint64_t skip = tally.skipNext;       // 1: the block's first byte is skipped
  uint64_t crBefore = tally.pendingCr;  // 1: the byte before the block is an examined CR
  // The counts of the bytes taken, each in a register of its own: cells, CR bytes, LF bytes right
  // after a CR, and lines, which are those of the source lines finished here together with the
  // full rows of the line going on at the end less those of the line going on at the start (the
  // rows that hanging bytes give back are taken off tally.lines at once).
  uint64_t cellsTaken = 0, crsTaken = 0, crLfsTaken = 0, linesTaken = 0;
  uint64_t kana = 0, bareLfs = 0;                // kana: the katakana found, while sought
  const uint8_t* const lastFrom = end - kBlock;  // blocks begin before it
  // Each block's classes and examined bytes are found while the block before it is counted, so
  // that its count does not wait for them.
  ExaminedBlock next = Examine(ops, p, skip, kSeekKana);
  while (p < lastFrom) {
    __builtin_prefetch(p + kNulWindow);
    const ExaminedBlock e = next;
    if (p + kBlock < lastFrom) next = Examine(ops, p + kBlock, e.skipAfter, kSeekKana);
    BlockCount b = CountBlock<Ops>(e, line, rowStep, crBefore, cells, period, fresh, ~uint64_t{0});
    int length = kBlock;
    if (b.candidates != 0) {
      // The first tested byte that hangs, or that has no cell (after which the line stays full
      // for the next byte: Step's case, the block is left to it).
      const uint64_t hangs = HangingBytes(pairs, p, b.candidates);
      const uint64_t stops = b.noCell | hangs;
      const uint64_t stop = stops & (0 - stops);
      if ((stop & ~hangs) != 0) break;
      if (stop != 0) {
        // The byte hangs at the end of the full line it faces, giving back one cell of the line
        // and the row that it filled: the bytes before it are counted, and the byte after it is
        // examined whatever they said.
        b = CountBlock<Ops>(e, line, rowStep, crBefore, cells, period, fresh, stop - 1);
        b.line += static_cast<uint64_t>(cells - 1) - kRow;
        b.skip = 0;
        b.crBefore = 0;
        --tally.lines;
        length = LowestBit(stop) + 1;
        if (p + length < lastFrom) next = Examine(ops, p + length, 0, kSeekKana);
      }
    }
    cellsTaken += b.cells;
    crsTaken += b.crs;
    crLfsTaken += b.crLfs;
    linesTaken += b.lines;
    line = b.line;
    skip = b.skip;
    crBefore = b.crBefore;
    if (kSeekKana) kana |= b.kana;
    bareLfs |= b.bareLf;
    p += length;
  }
  const int32_t column = ColumnOf(line);
  const int64_t fullRows = FullRowsOf(line);
  tally.lines += static_cast<int64_t>(linesTaken) - (fullRows - tally.fullRows);
  tally.characters += static_cast<int64_t>(cellsTaken) - ((fullRows - tally.fullRows) * cells + column - tally.column);
  tally.crCount += static_cast<int64_t>(crsTaken);
  tally.crLfCount += static_cast<int64_t>(crLfsTaken);
  tally.column = column;
  tally.fullRows = fullRows;
  tally.skipNext = static_cast<uint32_t>(skip);
  tally.pendingCr = static_cast<uint32_t>(crBefore);
  if (kSeekKana && kana != 0) tally.classSeen |= kKana;
  if (bareLfs != 0) tally.bareLf = true;
  return p;
}

// The kernel of Ops (a CountKernel): the katakana search is left out once the count has seen one.
template <class Ops>
const uint8_t* CountBlocks(CountTally& tally, const KinsokuPairs& pairs, const uint8_t* p, const uint8_t* end) {
  return (tally.classSeen & kKana) != 0 ? CountBlocksSeeking<Ops, false>(tally, pairs, p, end)
                                        : CountBlocksSeeking<Ops, true>(tally, pairs, p, end);
}
