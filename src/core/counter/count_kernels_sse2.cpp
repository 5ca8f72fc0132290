// The count's block kernel on the baseline instruction set: SSE2 compares for the byte classes,
// plain arithmetic for population counts and for the cells at which lines fill.
#include <cstring>

#include "core/counter/count_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wrenna::counter {
namespace {

#include "core/counter/count_bits_impl.h"

struct BaselineOps {
  static constexpr bool kTellsSuspects = false;
  explicit BaselineOps(const KinsokuPairs& /*pairs*/) {}
  static BlockMasks Classify(const uint8_t* p, bool /*kana*/) { return ClassifyBlock(p); }
  static int Popcount(uint64_t x) { return static_cast<int>(BytePrefixCounts(x) >> 56); }
  // The need-th, need + cells-th, ... set bits of run, which has count set bits.
  static uint64_t Fills(uint64_t run, int count, int need, int32_t cells, uint64_t /*period*/) {
    const uint64_t prefix = BytePrefixCounts(run);
    uint64_t fills = 0;
    for (int n = need; n <= count; n += cells) fills |= uint64_t{1} << NthSetBit(run, prefix, n);
    return fills;
  }
  // Fills of a line that starts in the run.
  static uint64_t FreshFills(uint64_t run, int32_t cells, uint64_t /*fresh*/, uint64_t period) {
    return Fills(run, Popcount(run), cells, cells, period);
  }
};

#include "core/counter/count_kernels_impl.h"

}  // namespace

CountKernel Sse2CountKernel() { return &CountBlocks<BaselineOps>; }

}  // namespace wrenna::counter
