// The block kernels on sixteen lanes with SSE2, which every x86-64 processor has.
#include "core/convert/pass_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "core/convert/byte_classes.h"

namespace wrenna::convert {
namespace {

struct Lanes16 {
  using Reg = __m128i;
  static constexpr int kLanes = 16;

  static Reg Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void Store(uint8_t* p, Reg v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static Reg Splat(uint8_t c) { return _mm_load_si128(reinterpret_cast<const __m128i*>(LanesOf<kLanes>(c))); }
  static uint32_t Bits(Reg lanes) { return static_cast<uint32_t>(_mm_movemask_epi8(lanes)); }
  static Reg Min(Reg a, Reg b) { return _mm_min_epu8(a, b); }
  static Reg Max(Reg a, Reg b) { return _mm_max_epu8(a, b); }
  static Reg Equal(Reg a, Reg b) { return _mm_cmpeq_epi8(a, b); }
  static Reg Blend(Reg mask, Reg ifSet, Reg ifClear) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
  }
  static Reg Add(Reg a, Reg b) { return _mm_add_epi8(a, b); }
  static Reg Sub(Reg a, Reg b) { return _mm_sub_epi8(a, b); }
  static Reg And(Reg a, Reg b) { return _mm_and_si128(a, b); }
  static Reg Xor(Reg a, Reg b) { return _mm_xor_si128(a, b); }
  static Reg Average(Reg a, Reg b) { return _mm_avg_epu8(a, b); }  // (a + b + 1) div 2, in 9 bits
  // Lane i gets lane i - 1, lane 0 the last lane of `last`.
  static Reg ShiftIn(Reg y, Reg last) { return _mm_or_si128(_mm_slli_si128(y, 1), _mm_srli_si128(last, 15)); }
  // Lane i gets lane i + k, for k from 0 to 16 (the lanes from 16 - k on: any bytes): the 64-bit
  // halves shifted by bits, the high half first moved down when k is 8 or more.
  static Reg ShiftDownBy(Reg y, int k) {
    const Reg from = k >= 8 ? _mm_srli_si128(y, 8) : y;
    const int bits = 8 * (k & 7);
    return _mm_or_si128(_mm_srl_epi64(from, _mm_cvtsi32_si128(bits)),
                        _mm_sll_epi64(_mm_srli_si128(from, 8), _mm_cvtsi32_si128(64 - bits)));
  }
  // The 16-bit lane mask as all ones in its lanes.
  static Reg LaneMask(uint32_t bits) {
    constexpr uint64_t kSpread = 0x0101010101010101ULL;
    const Reg spread = _mm_set_epi64x(static_cast<long long>(kSpread * ((bits >> 8) & 0xFF)),
                                      static_cast<long long>(kSpread * (bits & 0xFF)));
    const Reg laneBit = _mm_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
    return _mm_cmpeq_epi8(_mm_and_si128(spread, laneBit), laneBit);
  }
};

#include "core/convert/block_kernels_impl.h"

constexpr PassKernels kSse2 = BlockKernels<Twice<Lanes16>>::Table("sse2");

}  // namespace

const PassKernels* Sse2Kernels() { return &kSse2; }

}  // namespace wrenna::convert
#else
namespace wrenna::convert {
const PassKernels* Sse2Kernels() { return nullptr; }
}  // namespace wrenna::convert
#endif
