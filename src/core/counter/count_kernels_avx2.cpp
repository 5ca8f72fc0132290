// The count's block kernel with AVX2 and BMI2. This file alone is compiled for them (see
// CMakeLists.txt); the count uses it only on a processor that has them.
#include <cstring>

#include "core/counter/count_kernels.h"

#if defined(__AVX2__) && defined(__BMI2__)
#include <immintrin.h>

namespace wrenna::counter {
namespace {

#include "core/counter/count_bits_impl.h"

// Bytes of v within the range (unsigned), as 0xFF lanes: moved so that its low end is -128,
// then one signed compare.
inline __m256i InRange32(__m256i v, text::ByteRange range) {
  const __m256i moved = _mm256_add_epi8(v, _mm256_set1_epi8(static_cast<char>(0x80 - range.lo)));
  return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(range.hi - range.lo - 127)), moved);
}

inline uint64_t Bits32(__m256i low, __m256i high) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
         static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

struct Avx2Ops : DepositArithmetic {
  static constexpr bool kTellsSuspects = false;
  explicit Avx2Ops(const KinsokuPairs& /*pairs*/) {}
  static BlockMasks Classify(const uint8_t* p, bool kana) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i leadLow = Lead(low), leadHigh = Lead(high);
    const __m256i crLow = _mm256_cmpeq_epi8(low, _mm256_set1_epi8('\r'));
    const __m256i crHigh = _mm256_cmpeq_epi8(high, _mm256_set1_epi8('\r'));
    BlockMasks m;
    m.lead = Bits32(leadLow, leadHigh);
    m.cell = Bits32(Cell(low, leadLow), Cell(high, leadHigh));
    // Half-width katakana only until the first is seen.
    m.kana = kana ? Bits32(InRange32(low, kHalfKana), InRange32(high, kHalfKana)) : 0;
    m.cr = Bits32(crLow, crHigh);
    m.lf = Bits32(_mm256_cmpeq_epi8(low, _mm256_set1_epi8('\n')), _mm256_cmpeq_epi8(high, _mm256_set1_epi8('\n')));
    return m;
  }
  static __m256i Lead(__m256i v) { return _mm256_or_si256(InRange32(v, kLeadLow), InRange32(v, kLeadHigh)); }
  // 0x20-0x7F, 0xA0-0xDD, and the lead bytes.
  static __m256i Cell(__m256i v, __m256i lead) {
    return _mm256_or_si256(_mm256_or_si256(InRange32(v, kOneCell), InRange32(v, kHalfKana)), lead);
  }
};

#include "core/counter/count_kernels_impl.h"

}  // namespace

CountKernel Avx2CountKernel() { return &CountBlocks<Avx2Ops>; }

}  // namespace wrenna::counter

#else
namespace wrenna::counter {
CountKernel Avx2CountKernel() { return nullptr; }
}  // namespace wrenna::counter
#endif
