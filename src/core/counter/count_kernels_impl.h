// The count's block kernel, written once over the instruction set's operations (Ops: Popcount,
// Fills, FreshFills, and either Classify, a block's classes, or CountRun, the whole first pass
// below, as kCountsRuns says) and compiled once per width (count_kernels_sse2.cpp,
// count_kernels_avx2.cpp, count_kernels_avx512.cpp). Included, after count_bits_impl.h, inside an
// unnamed namespace by each kernel's file.
// A source line's cells between two line ends are counted by population count; the cells at
// which lines fill are picked out all at once, and only the byte after each faces the kinsoku
// test, by one look at the set's pairs. The work is done in two passes over a run of blocks:
// the first finds each block's classes, its examined bytes, cells, line ends and counts, carrying
// from block to block only whether the next block's first byte is skipped and whether the byte
// before it is a CR; the second follows the lines through the blocks, which is all that carries
// the count's column from block to block. A block where a byte hangs is counted again on its own,
// in windows: up to the hanging byte, and after it as if a block began there.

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

// The cells at which lines fill in a window of a block, and the bytes that face the kinsoku test
// after them.
struct LineFills {
  uint64_t fills;  // the cells at which lines fill
  uint64_t after;  // the bytes examined right after those cells, and first when the line is full at the start
  // The line going on after the window: CountTally's column and full rows.
  int32_t column;
  int64_t fullRows;
};

// The lines through a window's examined cells and line ends, from the line's state before it
// (first: the window's first examined byte). Inline wherever it is used: the loop calls nothing,
// since a call would take the registers that the loop's state lives in.
template <class Ops>
__attribute__((always_inline)) inline LineFills FillLines(uint64_t cellBytes, uint64_t ends, uint64_t lead,
                                                          uint64_t first, int32_t column, int64_t fullRows,
                                                          int32_t cells, uint64_t period, uint64_t fresh) {
  LineFills f;
  const uint64_t tested = column == 0 && fullRows > 0 ? first : 0;
  f.fills = 0;
  // The line going on from before the window, up to the first line end; then each line after a
  // line end, up to the next one or the window's end.
  const uint64_t firstEnd = ends & (0 - ends);
  f.column = column;
  f.fullRows = fullRows;
  AddRun<Ops>(cellBytes & (firstEnd - 1), cells, period, f.column, f.fullRows, f.fills);
  if (ends != 0) {
    // The line between the first two line ends without a branch (with one line end, the line
    // after it, which the last step takes again), those between more in a loop.
    const uint64_t rest = ends & (ends - 1);
    const uint64_t second = rest & (0 - rest);
    f.fills |= Ops::FreshFills(cellBytes & ~(firstEnd | (firstEnd - 1)) & (second - 1), cells, fresh, period);
    uint64_t from = ~(second | (second - 1));  // the bits after the line end
    if (second == 0) from = ~(firstEnd | (firstEnd - 1));
    for (uint64_t next = rest & (rest - 1); next != 0; next &= next - 1) {
      const uint64_t endBit = next & (0 - next);
      f.fills |= Ops::FreshFills(cellBytes & from & (endBit - 1), cells, fresh, period);
      from = ~(endBit | (endBit - 1));
    }
    // The line after the last line end goes on after the window.
    const uint64_t lastFills = Ops::FreshFills(cellBytes & from, cells, fresh, period);
    f.fills |= lastFills;
    f.fullRows = Ops::Popcount(lastFills);
    f.column = Ops::Popcount(cellBytes & from) - static_cast<int32_t>(f.fullRows) * cells;
  }
  // A lead byte skips the byte after it, so after each filling cell comes the byte examined next
  // (beyond the block: the next block's first, from the line's state).
  f.after = tested | ((f.fills & ~lead) << 1) | ((f.fills & lead) << 2);
  return f;
}

// A source line takes its cells rounded up to whole lines, an empty one a line: one line for each
// filled line, one more for each line end that does not come right after the cell that filled its
// line (fills are cells, line ends are not: one count for both).
template <class Ops>
inline uint64_t LinesOf(const LineFills& f, uint64_t ends) {
  return static_cast<uint64_t>(Ops::Popcount(f.fills | (ends & ~f.after)));
}

// The count's figures as CountBlocks keeps them between blocks.
struct KernelState {
  int32_t column;
  int64_t fullRows;
  uint32_t skip;      // 1: the next byte is skipped
  uint64_t crBefore;  // 1: the byte before the next is an examined CR
  // The counts of the bytes taken (a call takes at most kKernelBlocks blocks' bytes, and each
  // adds at most 1 to each field): cells, CR bytes, LF bytes right after a CR, and lines, which
  // are those of the source lines finished here together with the full rows of the line going on
  // at the end less those of the line going on at the start (less the rows given back by hung).
  uint64_t sums;
  int64_t hung;   // bytes that hung
  uint64_t seen;  // kSeenKana, kSeenBareLf
};

// The population counts of a window's cells, CR bytes and LF bytes after a CR, as the sums count them.
template <class Ops>
inline uint64_t ByteSums(uint64_t cellBytes, uint64_t cr, uint64_t lfAfterCr) {
  return static_cast<uint64_t>(Ops::Popcount(cellBytes)) + (static_cast<uint64_t>(Ops::Popcount(cr)) << kSumCrShift) +
         (static_cast<uint64_t>(Ops::Popcount(lfAfterCr)) << kSumCrLfShift);
}

// The first pass over the blocks from p into the run's entries from on, a block at a time, from
// the state skipState and crState, which come back as they are after them.
template <class Ops>
inline void CountBytesByBlock(const Ops& ops, const uint8_t* p, int from, int blocks, uint32_t& skipState,
                              uint64_t& crState, bool seekKana, CountedRun& run) {
  uint32_t skip = skipState;
  uint64_t crBefore = crState;
  for (int k = from; k < from + blocks; ++k, p += kBlock) {
    __builtin_prefetch(p + kNulWindow);
    const BlockMasks m = ops.Classify(p, seekKana);
    const uint64_t before = skip * kSkipBefore + crBefore * kCrBefore;
    const uint64_t examined = ~SkippedBytes(m.lead, skip);
    const uint64_t cr = m.cr & examined;
    const uint64_t lf = m.line & ~m.cr & examined;
    const uint64_t lfAfterCr = lf & ((cr << 1) | crBefore);  // the LF halves of CR LF end no line
    const uint64_t bareLf = lf & ~lfAfterCr;
    run.cells[k] = m.cell & examined;
    run.ends[k] = cr | bareLf;
    run.lead[k] = m.lead;
    run.cell[k] = m.cell;
    run.cr[k] = m.cr;
    run.lf[k] = m.line & ~m.cr;
    run.kana[k] = m.kana;
    run.testable[k] = ~m.line;  // line ends take no kinsoku test
    run.sums[k] = ByteSums<Ops>(run.cells[k], cr, lfAfterCr);
    run.flags[k] = before | ((m.kana & examined) != 0 ? kSeenKana : 0) | (bareLf != 0 ? kSeenBareLf : 0);
    crBefore = cr >> 63;
  }
  skipState = skip;
  crState = crBefore;
}

// The first pass: by the kernel's own, which takes the blocks of a run together, where it has one.
template <class Ops>
inline void CountBytes(const Ops& ops, const uint8_t* p, int from, int blocks, uint32_t& skip, uint64_t& crBefore,
                       bool seekKana, CountedRun& run) {
  if constexpr (Ops::kCountsRuns) {
    ops.CountRun(p, from, blocks, skip, crBefore, seekKana, run);
  } else {
    CountBytesByBlock(ops, p, from, blocks, skip, crBefore, seekKana, run);
  }
}

// Counts block k of the run, whose bytes are at p, from the state s, in windows: the whole block,
// or the bytes before a hanging byte, and those after it as if a block began there (firstStop and
// firstHangs: the whole block's first stop and whether it hangs, as FollowLines found them). False
// when a byte facing the kinsoku test has no cell, with s as it is at the start of the window
// that holds it, and *left at that start: Step takes the bytes from there on.
template <class Ops>
__attribute__((noinline)) bool CountBlockInWindows(const CountedRun& run, int k, const KinsokuPairs& pairs,
                                                   const uint8_t* p, KernelState& s, int32_t cells, uint64_t period,
                                                   uint64_t fresh, uint64_t firstStop, bool firstHangs,
                                                   const uint8_t** left) {
  const uint64_t lead = run.lead[k];
  uint32_t skip = s.skip;
  uint64_t examined = ~SkippedBytes(lead, skip);
  uint64_t window = ~uint64_t{0};  // the bytes of the block still to count
  for (;;) {
    const uint64_t inWindow = examined & window;
    const uint64_t cellBytes = run.cell[k] & inWindow;
    const uint64_t cr = run.cr[k] & inWindow;
    const uint64_t lf = run.lf[k] & inWindow;
    const uint64_t lfAfterCr = lf & ((cr << 1) | s.crBefore);
    const uint64_t bareLf = lf & ~lfAfterCr;
    const uint64_t ends = cr | bareLf;
    LineFills f{};
    uint64_t stop = firstStop;  // the whole block's, as the caller found it
    bool hangs = firstHangs;
    if (window != ~uint64_t{0} || stop == 0) {
      f = FillLines<Ops>(cellBytes, ends, lead, inWindow & (0 - inWindow), s.column, s.fullRows, cells, period, fresh);
      // The first tested byte that hangs, or that has no cell (after which the line stays full
      // for the next byte: Step's case, the rest of the block is left to it).
      const uint64_t candidates = f.after & run.testable[k];
      const uint64_t hanging = candidates != 0 ? HangingBytes(pairs, p, candidates) : 0;
      const uint64_t stops = (candidates & ~cellBytes) | hanging;
      stop = stops & (0 - stops);
      hangs = (stop & hanging) != 0;
    }
    if (stop != 0 && !hangs) {
      *left = p + LowestBit(window);
      return false;
    }
    if (stop != 0) {
      // The byte hangs at the end of the full line it faces, giving back one cell of the line and
      // the row that it filled: the bytes before it are counted, and the byte after it is
      // examined whatever they said.
      const uint64_t before = inWindow & (stop - 1);
      const uint64_t beforeCr = cr & before, beforeLfAfterCr = lfAfterCr & before, beforeEnds = ends & before;
      f = FillLines<Ops>(cellBytes & before, beforeEnds, lead, inWindow & (0 - inWindow), s.column, s.fullRows, cells,
                         period, fresh);
      s.sums += ByteSums<Ops>(cellBytes & before, beforeCr, beforeLfAfterCr) +
                (LinesOf<Ops>(f, beforeEnds) << kSumLinesShift);
      s.seen |= ((run.kana[k] & before) != 0 ? kSeenKana : 0) | ((bareLf & before) != 0 ? kSeenBareLf : 0);
      s.column = cells - 1;
      s.fullRows = f.fullRows - 1;
      s.crBefore = 0;
      s.skip = 0;
      ++s.hung;
    } else {
      s.sums += ByteSums<Ops>(cellBytes, cr, lfAfterCr) + (LinesOf<Ops>(f, ends) << kSumLinesShift);
      s.seen |= ((run.kana[k] & inWindow) != 0 ? kSeenKana : 0) | (bareLf != 0 ? kSeenBareLf : 0);
      s.column = f.column;
      s.fullRows = f.fullRows;
      s.crBefore = cr >> 63;
      s.skip = skip;
      return true;
    }
    // The bytes after the hanging one, as a block of their own whose first byte is examined.
    window &= ~(stop | (stop - 1));
    skip = 0;
    examined = ~SkippedBytes(lead & window, skip);
    if (window == 0) {
      s.skip = 0;
      return true;
    }
  }
}

// The line going on through the blocks of a run, as the second pass carries it.
struct LineState {
  int32_t column;
  int64_t fullRows;
  uint64_t lines;  // lines of the blocks followed
};

// The second pass over the run's blocks from k up to blocks, whose bytes are at p, from the
// line's state l: returns the first block in which a byte facing the kinsoku test hangs or has no
// cell (the first such byte in *stop, whether it hangs in *hangs), or blocks. A function of its
// own, so that the loop's state lives in registers.
template <class Ops>
__attribute__((noinline)) int FollowLines(const CountedRun& run, const KinsokuPairs& pairs, const uint8_t* p, int k,
                                          int blocks, LineState& l, int32_t cells, uint64_t period, uint64_t fresh,
                                          uint64_t* stop, bool* hangs) {
  int32_t column = l.column;
  int64_t fullRows = l.fullRows;
  uint64_t lines = l.lines;
  for (; k < blocks; ++k) {
    const uint64_t ends = run.ends[k];
    const uint64_t cellBytes = run.cells[k];
    const uint64_t lead = run.lead[k];
    const uint64_t first = uint64_t{1} << (run.flags[k] & kSkipBefore);
    LineFills f;
    uint64_t blockLines;
    if (ends == 0) {
      // The line goes on through the block: its fills are its lines.
      f.after = column == 0 && fullRows > 0 ? first : 0;
      f.fills = 0;
      f.column = column;
      f.fullRows = fullRows;
      AddRun<Ops>(cellBytes, cells, period, f.column, f.fullRows, f.fills);
      f.after |= ((f.fills & ~lead) << 1) | ((f.fills & lead) << 2);
      blockLines = static_cast<uint64_t>(f.fullRows - fullRows);
    } else {
      f = FillLines<Ops>(cellBytes, ends, lead, first, column, fullRows, cells, period, fresh);
      blockLines = LinesOf<Ops>(f, ends);
    }
    const uint64_t candidates = f.after & run.testable[k];
    if (candidates != 0) {
      const uint64_t hanging = HangingBytes(pairs, p + k * kBlock, candidates);
      const uint64_t stops = (candidates & ~run.cells[k]) | hanging;
      if (stops != 0) {
        *stop = stops & (0 - stops);
        *hangs = (*stop & hanging) != 0;
        break;
      }
    }
    lines += blockLines;
    column = f.column;
    fullRows = f.fullRows;
  }
  l = {column, fullRows, lines};
  return k;
}

template <class Ops>
const uint8_t* CountBlocks(CountTally& tally, const KinsokuPairs& pairs, const uint8_t* p, const uint8_t* end) {
  const Ops ops(pairs);
  const int32_t cells = tally.cells;
  const uint64_t period = tally.fullPeriod;
  const uint64_t fresh = cells <= kBlock ? period << (cells - 1) : 0;  // the fills of a line from its start
  if (end - p > kKernelBlocks * kBlock) end = p + kKernelBlocks * kBlock;
  KernelState s{tally.column,
                tally.fullRows,
                tally.skipNext,
                tally.pendingCr,
                0,
                0,
                (tally.classSeen & kKana) != 0 ? kSeenKana : 0};
  CountedRun run;
  const uint8_t* left = nullptr;  // the bytes from here on are left to Step
  while (end - p > kBlock) {
    // Whole blocks with a byte beyond each.
    const ptrdiff_t whole = (end - p - 1) / kBlock;
    const int blocks = whole < kRunBlocks ? static_cast<int>(whole) : kRunBlocks;
    uint32_t skip = s.skip;
    uint64_t crBefore = s.crBefore;
    CountBytes(ops, p, 0, blocks, skip, crBefore, (s.seen & kSeenKana) == 0, run);
    LineState l{s.column, s.fullRows, 0};
    int counted = blocks;  // the blocks whose sums and flags the run's entries hold
    for (int k = 0; k < blocks; ++k) {
      uint64_t stop = 0;
      bool hangs = false;
      k = FollowLines<Ops>(run, pairs, p, k, blocks, l, cells, period, fresh, &stop, &hangs);
      if (k == blocks) break;
      // A byte hangs, or is left to Step: the block is counted again on its own, from the state
      // the first pass counted it from, into s.
      s.column = l.column, s.fullRows = l.fullRows;
      s.skip = run.flags[k] & kSkipBefore;
      s.crBefore = (run.flags[k] & kCrBefore) != 0;
      if (!CountBlockInWindows<Ops>(run, k, pairs, p + k * kBlock, s, cells, period, fresh, stop, hangs, &left)) {
        counted = k;
        break;
      }
      run.sums[k] = 0;
      run.flags[k] = 0;
      l.column = s.column, l.fullRows = s.fullRows;
      // The first pass counted the blocks after it from the state it left there: when the hang
      // changed that, they are counted again from the state there is.
      const uint64_t nextFlags = s.skip * kSkipBefore + s.crBefore * kCrBefore;
      if (k + 1 == blocks) {
        skip = s.skip;
        crBefore = s.crBefore;
      } else if ((run.flags[k + 1] & (kSkipBefore | kCrBefore)) != nextFlags) {
        skip = s.skip;
        crBefore = s.crBefore;
        CountBytes(ops, p + (k + 1) * kBlock, k + 1, blocks - k - 1, skip, crBefore, (s.seen & kSeenKana) == 0, run);
      }
    }
    const uint64_t lines = l.lines;
    const int32_t column = l.column;
    const int64_t fullRows = l.fullRows;
    uint64_t sums = lines << kSumLinesShift, flags = 0;
    for (int k = 0; k < counted; ++k) sums += run.sums[k], flags |= run.flags[k];
    s.sums += sums;
    s.seen |= flags & (kSeenKana | kSeenBareLf);
    if (left != nullptr) break;
    s.column = column, s.fullRows = fullRows, s.skip = skip, s.crBefore = crBefore;
    p += blocks * kBlock;
  }
  if (left != nullptr) p = left;
  const int64_t linesAdded = static_cast<int64_t>(s.sums >> kSumLinesShift) - s.hung;
  const int64_t cellsAdded = static_cast<int64_t>(s.sums & 0xFFFF);
  tally.lines += linesAdded - (s.fullRows - tally.fullRows);
  tally.characters += cellsAdded - ((s.fullRows - tally.fullRows) * cells + s.column - tally.column);
  tally.crCount += (s.sums >> kSumCrShift) & 0xFFFF;
  tally.crLfCount += (s.sums >> kSumCrLfShift) & 0xFFFF;
  tally.column = s.column;
  tally.fullRows = s.fullRows;
  tally.skipNext = s.skip;
  tally.pendingCr = static_cast<uint32_t>(s.crBefore);
  if (s.seen & kSeenKana) tally.classSeen |= kKana;
  if (s.seen & kSeenBareLf) tally.bareLf = true;
  return p;
}
