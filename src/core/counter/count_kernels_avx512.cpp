// The count's block kernel with AVX-512 (byte permutes, 64-bit lanes), GFNI (bit matrices turned
// over) and BMI2. This file alone is compiled for them (see CMakeLists.txt); the count uses it
// only on a processor that has them.
#include <array>
#include <cstring>

#include "core/counter/count_kernels.h"

#if defined(__AVX512BW__) && defined(__AVX512VBMI__) && defined(__BMI2__) && defined(__GFNI__)
#include <immintrin.h>

// GCC 12's intrinsics begin their results from an undefined register, which it then reports as
// maybe uninitialized once they are inlined into the loops below (GCC bug 105593).
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace wrenna::counter {
namespace {

#include "core/counter/count_bits_impl.h"

// Byte i of kByteOffsets is i; kReverseEights puts each eight bytes in the other order;
// kGatherBits takes byte 8 * q + i from byte 8 * i + q (turning over the bytes of an 8 by 8
// byte matrix).
constexpr std::array<char, 64> MakeByteIndex(int kind) {
  std::array<char, 64> index{};
  for (int i = 0; i < 64; ++i) {
    index[i] = static_cast<char>(kind == 0 ? i : kind == 1 ? (i & ~7) | (7 - (i & 7)) : 8 * (i & 7) + (i >> 3));
  }
  return index;
}
alignas(64) constexpr std::array<char, 64> kByteOffsetBytes = MakeByteIndex(0), kReverseBytes = MakeByteIndex(1),
                                           kGatherBytes = MakeByteIndex(2);
inline __m512i ByteIndex(const std::array<char, 64>& index) { return _mm512_load_si512(index.data()); }

// A block's classes are the byte class table looked up for all 64 bytes at once: the table, with
// kSuspect added for the bytes without a cell and those that begin a pair of this count's kinsoku
// set (but line ends), and bits of their own for CR and LF, sits in four registers, and two
// permutes of 128 entries each take the bytes below and from 0x80. The class bytes' bits are then
// turned into one 64-bit mask each, and eight blocks' masks into lanes, a block in each.
struct Avx512Ops : DepositArithmetic {
  static constexpr bool kCountsRuns = true;
  explicit Avx512Ops(const KinsokuPairs& pairs) {
    for (int q = 0; q < 4; ++q) {
      const __m512i classes = _mm512_loadu_si512(kClasses.data() + 64 * q);
      const __mmask64 suspects = pairs.firsts[q] | _mm512_testn_epi8_mask(classes, _mm512_set1_epi8(kCell));
      // Line ends take no kinsoku test; CR and LF get bits of their own for CountRun.
      const __mmask64 breaks = _mm512_test_epi8_mask(classes, _mm512_set1_epi8(kBreak));
      const __m512i tested =
          _mm512_mask_blend_epi8(suspects & ~breaks, classes, _mm512_or_si512(classes, _mm512_set1_epi8(kSuspect)));
      const __m512i bytes = _mm512_add_epi8(_mm512_set1_epi8(static_cast<char>(64 * q)), ByteIndex(kByteOffsetBytes));
      const __mmask64 cr = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\r'));
      const __mmask64 lf = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n'));
      table[q] = _mm512_or_si512(
          tested, _mm512_or_si512(_mm512_maskz_set1_epi8(cr, kCrBit), _mm512_maskz_set1_epi8(lf, kLfBit)));
    }
  }

  // The bits of a block's class bytes, bit i turned into mask i.
  static constexpr char kCrBit = 32, kLfBit = 64;
  enum { kCellMask, kLeadMask, kKanaMask, kBreakMask, kTestableMask, kCrMask, kLfMask };
  static_assert(kCell == 1 << kCellMask && kLead == 1 << kLeadMask && kKana == 1 << kKanaMask &&
                    kSuspect == 1 << kTestableMask && kCrBit == 1 << kCrMask && kLfBit == 1 << kLfMask,
                "a class bit for each mask");

  // The class bytes of the 64 bytes at p.
  __m512i ClassBytes(const uint8_t* p) const {
    const __m512i v = _mm512_loadu_si512(p);
    const __m512i low = _mm512_permutex2var_epi8(table[0], v, table[1]);
    const __m512i high = _mm512_permutex2var_epi8(table[2], v, table[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high);
  }

  // The masks of the block at p, mask i of its class bits in 64-bit lane i: the class bytes'
  // bits turned over eight bytes at a time (an 8 by 8 bit matrix each), then the bytes gathered.
  __attribute__((always_inline)) __m512i BlockMasksAt(const uint8_t* p) const {
    // Each eight bytes in the other order, so that the turn gives bit i for byte i.
    const __m512i reversed = _mm512_permutexvar_epi8(ByteIndex(kReverseBytes), ClassBytes(p));
    const __m512i turned = _mm512_gf2p8affine_epi64_epi8(_mm512_set1_epi64(0x8040201008040201ll), reversed, 0);
    return _mm512_permutexvar_epi8(ByteIndex(kGatherBytes), turned);
  }

  // The count's first pass over the blocks from p into the run's entries from on (up to
  // kRunBlocks), from the state skip and crBefore, which come back as they are after them: eight
  // blocks at a time, a block in each 64-bit lane once their masks are turned over.
  void CountRun(const uint8_t* p, int from, int blocks, uint32_t& skip, uint64_t& crBefore, bool /*seekKana*/,
                CountedRun& run) const {
    const __m512i even = _mm512_set1_epi64(0x5555555555555555ll);
    const __m512i ones = _mm512_set1_epi64(-1);
    __m512i crBeforeLanes = _mm512_set1_epi64(static_cast<long long>(crBefore << 63));
    uint64_t carry = skip;
    for (int g = 0; g < blocks; g += 8, p += 8 * kBlock) {
      const int n = blocks - g < 8 ? blocks - g : 8;
      const __mmask8 lanes = LanesOf(n);
      __m512i m[8];
#pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) {
        if (j < n) {
          __builtin_prefetch(p + j * kBlock + kNulWindow);
          m[j] = BlockMasksAt(p + j * kBlock);
        } else {
          m[j] = _mm512_setzero_si512();
        }
      }
      // Mask i of block j into lane j of t[i].
      __m512i t[8];
      Transpose(m, t);
      const __m512i lead = t[kLeadMask];
      // Each block's skipped bytes as if its first byte were examined, and the bits its first run
      // of lead bytes turns over when it is not (see CarrySkip); then which blocks' first bytes
      // are skipped.
      const __m512i follows = _mm512_slli_epi64(lead, 1);
      const __m512i oddStarts = _mm512_ternarylogic_epi64(lead, even, follows, 0x10);  // lead & ~even & ~follows
      const __m512i evenStarts = _mm512_add_epi64(oddStarts, lead);
      const uint64_t skipsAfter = _mm512_cmplt_epu64_mask(evenStarts, lead);
      const uint64_t allLead = _mm512_mask_cmpeq_epi64_mask(lanes, lead, ones);
      const __m512i skipped0 = _mm512_and_si512(_mm512_xor_si512(even, _mm512_slli_epi64(evenStarts, 1)), follows);
      const __m512i firstRun = _mm512_xor_si512(lead, _mm512_add_epi64(lead, _mm512_set1_epi64(1)));
      uint64_t carries = (skipsAfter << 1) | carry;
      if (allLead != 0) {
        // A block all of lead bytes passes its carry on (rare: the carries one by one).
        carries = carry;
        for (int k = 0; k < n; ++k) {
          carries |= (((skipsAfter >> k) & 1) ^ (((carries >> k) & 1) & ((allLead >> k) & 1))) << (k + 1);
        }
      }
      carry = (carries >> n) & 1;
      const __mmask8 carried = static_cast<__mmask8>(carries);
      const __m512i skippedHere = _mm512_mask_xor_epi64(skipped0, carried, skipped0, firstRun);
      const __m512i cellBytes = _mm512_andnot_si512(skippedHere, t[kCellMask]);
      const __m512i cr = _mm512_andnot_si512(skippedHere, t[kCrMask]);
      const __m512i lf = _mm512_andnot_si512(skippedHere, t[kLfMask]);
      const __m512i kana = _mm512_andnot_si512(skippedHere, t[kKanaMask]);
      // Whether the byte before each block is an examined CR: the last CR bit of the lane before.
      const __m512i crBit = _mm512_srli_epi64(_mm512_alignr_epi64(cr, crBeforeLanes, 7), 63);
      const __m512i lfAfterCr = _mm512_and_si512(lf, _mm512_or_si512(_mm512_slli_epi64(cr, 1), crBit));
      const __m512i bareLf = _mm512_andnot_si512(lfAfterCr, lf);
      const __m512i sums =
          _mm512_add_epi64(_mm512_popcnt_epi64(cellBytes),
                           _mm512_add_epi64(_mm512_slli_epi64(_mm512_popcnt_epi64(cr), kSumCrShift),
                                            _mm512_slli_epi64(_mm512_popcnt_epi64(lfAfterCr), kSumCrLfShift)));
      __m512i flags = _mm512_or_si512(_mm512_slli_epi64(crBit, 3), _mm512_maskz_set1_epi64(carried, kSkipBefore));
      flags = _mm512_mask_or_epi64(flags, _mm512_test_epi64_mask(kana, kana), flags, _mm512_set1_epi64(kSeenKana));
      flags =
          _mm512_mask_or_epi64(flags, _mm512_test_epi64_mask(bareLf, bareLf), flags, _mm512_set1_epi64(kSeenBareLf));
      const int at = from + g;
      _mm512_mask_storeu_epi64(run.cells + at, lanes, cellBytes);
      _mm512_mask_storeu_epi64(run.ends + at, lanes, _mm512_or_si512(cr, bareLf));
      _mm512_mask_storeu_epi64(run.lead + at, lanes, lead);
      _mm512_mask_storeu_epi64(run.testable + at, lanes, t[kTestableMask]);
      _mm512_mask_storeu_epi64(run.sums + at, lanes, sums);
      _mm512_mask_storeu_epi64(run.flags + at, lanes, flags);
      _mm512_mask_storeu_epi64(run.cell + at, lanes, t[kCellMask]);
      _mm512_mask_storeu_epi64(run.cr + at, lanes, t[kCrMask]);
      _mm512_mask_storeu_epi64(run.lf + at, lanes, t[kLfMask]);
      _mm512_mask_storeu_epi64(run.kana + at, lanes, t[kKanaMask]);
      // The lane of the group's last block, for the next.
      crBeforeLanes = _mm512_permutexvar_epi64(_mm512_set1_epi64(n - 1), cr);
    }
    skip = static_cast<uint32_t>(carry);
    alignas(64) uint64_t last[8];  // the last block's lane in each
    _mm512_store_si512(last, crBeforeLanes);
    crBefore = last[0] >> 63;
  }

  // t[i] lane j = m[j] lane i, for 8 by 8 64-bit lanes.
  __attribute__((always_inline)) static void Transpose(const __m512i m[8], __m512i t[8]) {
    __m512i a[8], b[8];
#pragma GCC unroll 4
    for (int j = 0; j < 8; j += 2) {
      a[j] = _mm512_unpacklo_epi64(m[j], m[j + 1]);      // lanes 0, 2, 4, 6 of both
      a[j + 1] = _mm512_unpackhi_epi64(m[j], m[j + 1]);  // lanes 1, 3, 5, 7 of both
    }
    const __m512i low = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13),
                  high = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
#pragma GCC unroll 2
    for (int h = 0; h < 8; h += 4) {
      b[h] = _mm512_permutex2var_epi64(a[h], low, a[h + 2]);           // lanes 0, 4 of four blocks
      b[h + 2] = _mm512_permutex2var_epi64(a[h], high, a[h + 2]);      // lanes 2, 6
      b[h + 1] = _mm512_permutex2var_epi64(a[h + 1], low, a[h + 3]);   // lanes 1, 5
      b[h + 3] = _mm512_permutex2var_epi64(a[h + 1], high, a[h + 3]);  // lanes 3, 7
    }
    const __m512i first = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11),
                  second = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
#pragma GCC unroll 4
    for (int i = 0; i < 4; ++i) {
      t[i] = _mm512_permutex2var_epi64(b[i], first, b[i + 4]);
      t[i + 4] = _mm512_permutex2var_epi64(b[i], second, b[i + 4]);
    }
  }
  // The lanes of the first n blocks (all eight from 8 on).
  static __mmask8 LanesOf(int n) { return n >= 8 ? 0xFF : static_cast<__mmask8>((1u << n) - 1); }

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
