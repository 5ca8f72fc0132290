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
  static Reg Splat(uint8_t c) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(LanesOf<kLanes>(c))); }
  static uint32_t Bits(Reg lanes) { return static_cast<uint32_t>(_mm256_movemask_epi8(lanes)); }
  static Reg Min(Reg a, Reg b) { return _mm256_min_epu8(a, b); }
  static Reg Max(Reg a, Reg b) { return _mm256_max_epu8(a, b); }
  static Reg Equal(Reg a, Reg b) { return _mm256_cmpeq_epi8(a, b); }
  static Reg Blend(Reg mask, Reg ifSet, Reg ifClear) { return _mm256_blendv_epi8(ifClear, ifSet, mask); }
  static Reg Add(Reg a, Reg b) { return _mm256_add_epi8(a, b); }
  static Reg Sub(Reg a, Reg b) { return _mm256_sub_epi8(a, b); }
  static Reg And(Reg a, Reg b) { return _mm256_and_si256(a, b); }
  static Reg Xor(Reg a, Reg b) { return _mm256_xor_si256(a, b); }
  static Reg Average(Reg a, Reg b) { return _mm256_avg_epu8(a, b); }  // (a + b + 1) div 2, in 9 bits
  // Lane i gets lane i - 1, lane 0 the last lane of `last`, across the two halves.
  static Reg ShiftIn(Reg y, Reg last) { return _mm256_alignr_epi8(y, _mm256_permute2x128_si256(last, y, 0x21), 15); }
  // Lane i gets lane i + k, for k from 0 to 32 (the lanes from 32 - k on: any bytes).
  static Reg ShiftDownBy(Reg y, int k) {
    // Each half is shuffled by the indexes k, k + 1, ...: those of its own lanes from one table,
    // those that reach into the high half from the other, taken from that half moved down.
    constexpr uint8_t kZ = 0x80;  // a shuffle index that gives a zero
    static constexpr uint8_t kIndexes[96] = {
        0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ,
        kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ,  // own
        kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, 0,  1,  2,  3,  4,  5,  6,  7,
        8,  9,  10, 11, 12, 13, 14, 15, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ};  // high
    const Reg own = _mm256_shuffle_epi8(y, Indexes(kIndexes + k));
    const Reg high = _mm256_shuffle_epi8(_mm256_permute2x128_si256(y, y, 0x81), Indexes(kIndexes + 48 + k));
    return _mm256_or_si256(own, high);
  }
  // The 16 indexes at p in both halves.
  static Reg Indexes(const uint8_t* p) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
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

constexpr PassKernels kAvx2 = BlockKernels<Twice<Lanes32>>::Table("avx2");

}  // namespace

const PassKernels* Avx2Kernels() { return &kAvx2; }

}  // namespace wrenna::convert
#else
namespace wrenna::convert {
const PassKernels* Avx2Kernels() { return nullptr; }
}  // namespace wrenna::convert
#endif
