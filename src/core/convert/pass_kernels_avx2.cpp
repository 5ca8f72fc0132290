// The block kernels on 32 lanes with AVX2. This file alone is compiled for AVX2 (see
// CMakeLists.txt); ActiveKernels uses it only on a processor that has it.
#include "core/convert/pass_kernels.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "core/convert/byte_classes.h"

namespace wrenna::convert {
namespace {

struct Lanes32 {
  using Reg = __m256i;
  static constexpr int kLanes = 32;

  static Reg Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void Store(uint8_t* p, Reg v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static Reg Splat(uint8_t c) { return _mm256_set1_epi8(static_cast<char>(c)); }
  static Reg Index() {
    return _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                            25, 26, 27, 28, 29, 30, 31);
  }
  static uint32_t Bits(Reg lanes) { return static_cast<uint32_t>(_mm256_movemask_epi8(lanes)); }
  static Reg EqLanes(Reg x, uint8_t c) { return _mm256_cmpeq_epi8(x, Splat(c)); }
  static Reg InRangeLanes(Reg x, ByteRange r) {
    const Reg shifted = _mm256_sub_epi8(x, Splat(r.lo));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(shifted, Splat(static_cast<uint8_t>(r.hi - r.lo))), shifted);
  }
  static Reg AtLeast(Reg x, uint8_t c) { return _mm256_cmpeq_epi8(_mm256_max_epu8(x, Splat(c)), x); }
  static Reg Greater(Reg a, Reg b) { return _mm256_cmpgt_epi8(a, b); }
  static Reg Equal(Reg a, Reg b) { return _mm256_cmpeq_epi8(a, b); }
  static Reg Blend(Reg mask, Reg ifSet, Reg ifClear) { return _mm256_blendv_epi8(ifClear, ifSet, mask); }
  static Reg Add(Reg a, Reg b) { return _mm256_add_epi8(a, b); }
  static Reg Sub(Reg a, Reg b) { return _mm256_sub_epi8(a, b); }
  static Reg And(Reg a, Reg b) { return _mm256_and_si256(a, b); }
  static Reg Half(Reg x) { return _mm256_avg_epu8(x, _mm256_setzero_si256()); }
  // Lane i gets lane i - 1 (lane 0 zero), across the two halves.
  static Reg ShiftUp(Reg y) { return _mm256_alignr_epi8(y, _mm256_permute2x128_si256(y, y, 0x08), 15); }
  // ShiftUp with lane 0 from the last lane of `last`.
  static Reg ShiftIn(Reg y, Reg last) { return _mm256_alignr_epi8(y, _mm256_permute2x128_si256(last, y, 0x21), 15); }
  // Lane i gets lane i + 1 (lane 31 zero).
  static Reg ShiftDown(Reg y) { return _mm256_alignr_epi8(_mm256_permute2x128_si256(y, y, 0x81), y, 1); }
  static uint8_t Last(Reg y) { return static_cast<uint8_t>(_mm256_extract_epi8(y, 31)); }
  // The 32-bit lane mask as all ones in its lanes.
  static Reg LaneMask(uint32_t bits) {
    const Reg byteOfLane = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3,
                                            3, 3, 3, 3, 3, 3, 3);
    const Reg spread = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(bits)), byteOfLane);
    const Reg laneBit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
    return _mm256_cmpeq_epi8(_mm256_and_si256(spread, laneBit), laneBit);
  }
};

#include "core/convert/block_kernels_impl.h"

constexpr PassKernels kAvx2 = BlockKernels<Lanes32>::Table("avx2");

}  // namespace

const PassKernels* Avx2Kernels() { return &kAvx2; }

}  // namespace wrenna::convert
#else
namespace wrenna::convert {
const PassKernels* Avx2Kernels() { return nullptr; }
}  // namespace wrenna::convert
#endif
