// The count's block kernel with AVX-512 (byte compares straight into masks, byte permutes) and
// BMI2. This file alone is compiled for them (see CMakeLists.txt); the count uses it only on a
// processor that has them.
#include <cstring>

#include "core/counter/count_kernels.h"

#if defined(__AVX512BW__) && defined(__AVX512VBMI__) && defined(__BMI2__)
#include <immintrin.h>

namespace wrenna::counter {
namespace {

#include "core/counter/count_bits_impl.h"

static_assert(kLeadLow.lo >= 0x80 && kLeadHigh.lo >= 0x80, "the lead bytes are told from the upper table alone");

// A block's classes are the byte class table looked up for all 64 bytes at once: the table, with
// kSuspect added for the bytes without a cell and those that begin a pair of this count's kinsoku
// set, but not for the line ends (they take no kinsoku test), sits in four registers, and two
// permutes of 128 entries each take the bytes below and from 0x80.
struct Avx512Ops : DepositArithmetic {
  static constexpr bool kTellsSuspects = true;
  explicit Avx512Ops(const KinsokuPairs& pairs) {
    for (int q = 0; q < 4; ++q) {
      const __m512i classes = _mm512_loadu_si512(kClasses.data() + 64 * q);
      const __mmask64 suspects = (pairs.firsts[q] | _mm512_testn_epi8_mask(classes, _mm512_set1_epi8(kCell))) &
                                 _mm512_testn_epi8_mask(classes, _mm512_set1_epi8(kBreak));
      table[q] = _mm512_mask_blend_epi8(suspects, classes, _mm512_or_si512(classes, _mm512_set1_epi8(kSuspect)));
    }
  }

  BlockMasks Classify(const uint8_t* p, bool kana) const {
    const __m512i v = _mm512_loadu_si512(p);
    const __m512i low = _mm512_permutex2var_epi8(table[0], v, table[1]);
    const __m512i high = _mm512_permutex2var_epi8(table[2], v, table[3]);
    const __mmask64 from80 = _mm512_movepi8_mask(v);
    const __m512i c = _mm512_mask_blend_epi8(from80, low, high);
    BlockMasks m;
    // Every lead byte is from 0x80: the upper half's lookup tells them, without waiting for the
    // blend (the lead bytes begin the chain of second bytes from block to block).
    m.lead = _mm512_mask_test_epi8_mask(from80, high, _mm512_set1_epi8(kLead));
    m.cell = _mm512_test_epi8_mask(c, _mm512_set1_epi8(kCell));
    // Half-width katakana only until the first is seen.
    m.kana = kana ? _mm512_test_epi8_mask(c, _mm512_set1_epi8(kKana)) : 0;
    m.lf = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n'));
    m.cr = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r'));
    m.suspects = _mm512_test_epi8_mask(c, _mm512_set1_epi8(kSuspect));
    return m;
  }

  __m512i table[4];  // the class table's bytes 00-3F, 40-7F, 80-BF, C0-FF, with kSuspect
};

#include "core/counter/count_kernels_impl.h"

}  // namespace

CountKernel Avx512CountKernel() { return &CountBlocks<Avx512Ops>; }

}  // namespace wrenna::counter

#else
namespace wrenna::counter {
CountKernel Avx512CountKernel() { return nullptr; }
}  // namespace wrenna::counter
#endif
