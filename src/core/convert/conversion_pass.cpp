#include "core/convert/conversion_pass.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define WRENNA_CONVERT_SSE2 1
#else
#define WRENNA_CONVERT_SSE2 0
#endif

// 32-byte blocks where the processor has AVX2, chosen when the program starts.
#if WRENNA_CONVERT_SSE2 && defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define WRENNA_CONVERT_AVX2 1
#else
#define WRENNA_CONVERT_AVX2 0
#endif

#include "core/convert/pair_transform.h"

namespace wrenna::convert {
namespace {

constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kSingleShift2 = 0x8E;  // EUC-JP: a half-width katakana byte follows
constexpr int kCapacityCap = 60000;      // the edit control's limit of the document text

// True when some byte of the eight in x is below n (n at most 128).
constexpr bool AnyByteBelow(uint64_t x, uint8_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  return ((x - kOnes * n) & ~x & (kOnes * 0x80)) != 0;
}

// The state of a pass as the loops keep it in locals; saved back at the end of each piece.
struct Scan {
  const uint8_t* p;
  const uint8_t* end;
  uint8_t* o;
  bool cr;
};

// Writes the line end for byte b (CR or LF, not an LF that completes CR LF) and sets the flag.
template <bool kCrLf>
inline void WriteLineEnd(Scan& s, uint8_t b) {
  if (kCrLf) *s.o++ = kCr;
  *s.o++ = kLf;
  s.cr = b == kCr;
}

// Handles a CR or LF byte already taken from the input.
template <bool kCrLf>
inline void LineEndByte(Scan& s, uint8_t b) {
  if (b == kLf && s.cr) {
    s.cr = false;  // the LF of a CR LF pair already written
    return;
  }
  WriteLineEnd<kCrLf>(s, b);
}

// Line-break passes: line ends become CR LF (kCrLf) or LF; every other byte is copied.
template <bool kCrLf>
void FeedLineBreaks(Scan& s, bool& ended) {
  while (s.p < s.end) {
    if (s.end - s.p >= 8) {
      uint64_t x;
      std::memcpy(&x, s.p, 8);
      if (!AnyByteBelow(x, kCr + 1)) {  // no NUL, CR or LF among the eight
        std::memcpy(s.o, s.p, 8);
        s.p += 8;
        s.o += 8;
        s.cr = false;
        continue;
      }
    }
    const uint8_t b = *s.p++;
    if (b == kLf || b == kCr) {
      LineEndByte<kCrLf>(s, b);
    } else if (b == 0) {
      ended = true;
      return;
    } else {
      *s.o++ = b;
      s.cr = false;
    }
  }
}

// Writes the trail of the pair (s.p[-1], s.p[0]) whose lead a block of the fast paths wrote.
template <void (&kTransform)(uint8_t&, uint8_t&)>
inline void FinishStraddlingPair(Scan& s) {
  uint8_t lead = s.p[-1], trail = s.p[0];
  kTransform(lead, trail);
  *s.o++ = trail;
  s.p++;
}

#if WRENNA_CONVERT_SSE2
// Sixteen bytes at a time for the two kanji code passes. A window converts the longest run of
// whole units at the start of the next 16 input bytes that holds only ASCII, lone LFs and
// complete two-byte characters, with the same arithmetic as the pair transforms lane by lane;
// the byte that ends the run (any other byte, or a pair cut by it) goes to the byte loop.

// The lanes of x that lie in lo..hi, as a 16-bit mask.
inline unsigned InRange(__m128i x, uint8_t lo, uint8_t hi) {
  const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>(lo)));
  const __m128i span = _mm_set1_epi8(static_cast<char>(hi - lo));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(shifted, span), shifted)));
}

// All ones in the lanes of x that are at least c.
inline __m128i AtLeast(__m128i x, uint8_t c) {
  return _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(static_cast<char>(c))), x);
}

inline __m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear) {
  return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

inline __m128i Splat(uint8_t c) { return _mm_set1_epi8(static_cast<char>(c)); }

// The 16-bit lane mask as all ones in its lanes.
inline __m128i LaneMask(unsigned bits) {
  constexpr uint64_t kSpread = 0x0101010101010101ULL;
  const __m128i spread = _mm_set_epi64x(static_cast<long long>(kSpread * ((bits >> 8) & 0xFF)),
                                        static_cast<long long>(kSpread * (bits & 0xFF)));
  const __m128i laneBit = _mm_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
  return _mm_cmpeq_epi8(_mm_and_si128(spread, laneBit), laneBit);
}

// The lead bytes among the runs of `leadable` bytes that start at a character boundary: the
// bytes at even offsets from the start of their run.
inline unsigned LeadsOfRuns(unsigned leadable) {
  constexpr unsigned kEven = 0x5555, kOdd = 0xAAAA;
  const unsigned starts = leadable & ~(leadable << 1);
  // Adding a run's first bit clears the whole run: so are the runs that start at even lanes found.
  const unsigned fromEven = leadable & ~(leadable + (starts & kEven));
  return (fromEven & kEven) | (leadable & ~fromEven & kOdd);
}

inline unsigned LowBits(int count) { return (1u << count) - 1; }

constexpr ptrdiff_t kEucWindowInput = 32;   // input a window needs: its stores reach 47 bytes
constexpr ptrdiff_t kSjisWindowInput = 16;  // out of the 2 per input byte that the caller gives

// The lanes of an EUC-JP block x as Shift_JIS: the lead lanes and trail lanes given by masks,
// before holding the byte in front of each lane; other lanes (ASCII, LF) unchanged.
inline __m128i EucLanes(__m128i x, __m128i before, unsigned leads, unsigned trails) {
  // Lead: ((E1 + 1) div 2) + 0x30, or + 0x70 from 0xDF. Trail: by the parity of the lead.
  const __m128i lead = _mm_add_epi8(_mm_avg_epu8(x, _mm_setzero_si128()),
                                    _mm_add_epi8(Splat(0x30), _mm_and_si128(AtLeast(x, 0xDF), Splat(0x40))));
  const __m128i oddLead = _mm_cmpeq_epi8(_mm_and_si128(before, Splat(1)), Splat(1));
  const __m128i oddTrail = _mm_sub_epi8(_mm_sub_epi8(x, Splat(0x61)), AtLeast(x, 0xE0));
  const __m128i trail = Select(oddLead, oddTrail, _mm_sub_epi8(x, Splat(0x02)));
  return Select(LaneMask(leads), lead, Select(LaneMask(trails), trail, x));
}

// Stores the sixteen converted bytes y at out with each LF lane (the mask `feeds`) widened to
// CR LF: the bytes from each LF on move one place further. Writes up to 48 bytes at out.
inline void StoreWithCrLf(uint8_t* out, __m128i y, unsigned feeds) {
  if ((feeds & (feeds - 1)) == 0) {
    // At most one LF, in registers: byte q of the output is y[q] before the LF, CR at it and
    // y[q - 1] behind it; byte 16 is y[15]. With no LF, byte 16 lands where nothing is kept.
    const __m128i at = _mm_set1_epi8(static_cast<char>(__builtin_ctz(feeds | 0x10000)));
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i moved = Select(_mm_cmpeq_epi8(at, index), Splat(kCr), _mm_slli_si128(y, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Select(_mm_cmpgt_epi8(at, index), y, moved));
    out[16] = static_cast<uint8_t>(_mm_extract_epi16(y, 7) >> 8);
    return;
  }
  alignas(16) uint8_t converted[32];
  _mm_store_si128(reinterpret_cast<__m128i*>(converted), y);
  _mm_store_si128(reinterpret_cast<__m128i*>(converted + 16), y);  // read past the 16, never kept
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), y);
  for (int shift = 1; feeds != 0; ++shift, feeds &= feeds - 1) {
    const int at = __builtin_ctz(feeds);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + shift),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(converted + at)));
    out[at + shift - 1] = kCr;
  }
}

constexpr ptrdiff_t kEucBlockInput = 33;  // a block, the byte after it, and room for 48 stored

// EUC-JP to Shift_JIS on whole blocks of sixteen bytes that hold only ASCII, LF and pairs; a
// pair may straddle two blocks. Stops before the first block that holds any other byte (or cuts
// a pair before one), having finished any pair the last block began.
inline void EucBlocks(Scan& s) {
  unsigned carry = 0;  // 1 when the last block ended with a lead byte, whose trail is lane 0
  __m128i last = _mm_setzero_si128();
  while (s.end - s.p >= kEucBlockInput) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.p));
    const unsigned pairBytes = InRange(x, 0xA1, 0xFE);
    const unsigned lineFeeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, Splat(kLf))));
    if ((pairBytes | lineFeeds | InRange(x, 0x20, 0x7F)) != 0xFFFF) break;
    const unsigned leads = LeadsOfRuns(pairBytes & ~carry);
    const unsigned endsWithLead = leads >> 15;
    const unsigned nextIsPairByte = s.p[16] >= 0xA1 && s.p[16] <= 0xFE;
    if ((leads & ~((pairBytes >> 1) | (nextIsPairByte << 15))) != 0) break;  // a lead without its trail
    const __m128i before = _mm_or_si128(_mm_slli_si128(x, 1), _mm_srli_si128(last, 15));
    StoreWithCrLf(s.o, EucLanes(x, before, leads, ((leads << 1) | carry) & 0xFFFF), lineFeeds);
    s.p += 16;
    s.o += 16 + __builtin_popcount(lineFeeds);
    s.cr = false;
    carry = endsWithLead;
    last = x;
  }
  if (carry != 0) FinishStraddlingPair<EucPairToSjis>(s);
}

#if WRENNA_CONVERT_AVX2
#define WRENNA_AVX2 __attribute__((target("avx2,popcnt")))

bool ProcessorHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

const bool kHasAvx2 = ProcessorHasAvx2();

WRENNA_AVX2 inline __m256i Splat32(uint8_t c) { return _mm256_set1_epi8(static_cast<char>(c)); }

// All ones in the lanes of x that lie in lo..hi.
WRENNA_AVX2 inline __m256i InRange32(__m256i x, uint8_t lo, uint8_t hi) {
  const __m256i shifted = _mm256_sub_epi8(x, Splat32(lo));
  return _mm256_cmpeq_epi8(_mm256_min_epu8(shifted, Splat32(static_cast<uint8_t>(hi - lo))), shifted);
}

WRENNA_AVX2 inline __m256i AtLeast32(__m256i x, uint8_t c) {
  return _mm256_cmpeq_epi8(_mm256_max_epu8(x, Splat32(c)), x);
}

WRENNA_AVX2 inline uint32_t Bits32(__m256i mask) { return static_cast<uint32_t>(_mm256_movemask_epi8(mask)); }

// The 32-bit lane mask as all ones in its lanes.
WRENNA_AVX2 inline __m256i LaneMask32(uint32_t bits) {
  const __m256i whole = _mm256_set1_epi32(static_cast<int>(bits));
  const __m256i byteOfLane = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,  //
                                              2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
  const __m256i laneBit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
  return _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(whole, byteOfLane), laneBit), laneBit);
}

// The lanes of x moved one place up, lane 0 taking the last lane of `previous`.
WRENNA_AVX2 inline __m256i ShiftInLast(__m256i x, __m256i previous) {
  return _mm256_alignr_epi8(x, _mm256_permute2x128_si256(previous, x, 0x21), 15);
}

// The lead bytes among the runs of `leadable` bytes (32 lanes), as LeadsOfRuns.
inline uint32_t LeadsOfRuns32(uint32_t leadable) {
  constexpr uint32_t kEven = 0x55555555u, kOdd = 0xAAAAAAAAu;
  const uint32_t starts = leadable & ~(leadable << 1);
  const uint32_t fromEven = leadable & ~static_cast<uint32_t>(uint64_t{leadable} + (starts & kEven));
  return (fromEven & kEven) | (leadable & ~fromEven & kOdd);
}

// Stores the 32 converted bytes y at out with each LF lane widened to CR LF, as StoreWithCrLf.
// Writes up to 96 bytes at out.
WRENNA_AVX2 inline void StoreWithCrLf32(uint8_t* out, __m256i y, uint32_t feeds) {
  if ((feeds & (feeds - 1)) == 0) {
    const __m256i at = _mm256_set1_epi8(static_cast<char>(__builtin_ctzll(feeds | (1ULL << 32))));
    const __m256i index = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                           19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const __m256i moved =
        _mm256_blendv_epi8(ShiftInLast(y, _mm256_setzero_si256()), Splat32(kCr), _mm256_cmpeq_epi8(at, index));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_blendv_epi8(moved, y, _mm256_cmpgt_epi8(at, index)));
    out[32] = static_cast<uint8_t>(_mm256_extract_epi8(y, 31));
    return;
  }
  alignas(32) uint8_t converted[64];
  _mm256_store_si256(reinterpret_cast<__m256i*>(converted), y);
  _mm256_store_si256(reinterpret_cast<__m256i*>(converted + 32), y);  // read past the 32, never kept
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), y);
  for (int shift = 1; feeds != 0; ++shift, feeds &= feeds - 1) {
    const int at = __builtin_ctz(feeds);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + at + shift),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(converted + at)));
    out[at + shift - 1] = kCr;
  }
}

constexpr ptrdiff_t kEucWideBlockInput = 64;  // a block, the byte after it, and room for 96 stored

// EucBlocks on 32-byte blocks, where a block that holds a byte for the byte loop is still
// converted up to that byte. True when it stopped at such a byte, false when near the end.
WRENNA_AVX2 bool EucWideBlocks(Scan& s) {
  uint32_t carry = 0;  // 1 when the last block ended with a lead byte, whose trail is lane 0
  __m256i last = _mm256_setzero_si256();
  bool stopped = false;
  while (s.end - s.p >= kEucWideBlockInput) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.p));
    const __m256i pairLanes = InRange32(x, 0xA1, 0xFE);
    const uint32_t pairBytes = Bits32(pairLanes);
    const uint32_t lineFeeds = Bits32(_mm256_cmpeq_epi8(x, Splat32(kLf)));
    const uint32_t leads = LeadsOfRuns32(pairBytes & ~carry);
    const uint32_t nextIsPairByte = s.p[32] >= 0xA1 && s.p[32] <= 0xFE;
    const uint32_t cutPairs = leads & ~((pairBytes >> 1) | (nextIsPairByte << 31));  // no trail
    const uint32_t stop = ~(pairBytes | lineFeeds | Bits32(InRange32(x, 0x20, 0x7F))) | cutPairs;

    // Lead: ((E1 + 1) div 2) + 0x30, or + 0x70 from 0xDF. Trail: by the parity of the lead.
    const __m256i lead = _mm256_add_epi8(_mm256_avg_epu8(x, _mm256_setzero_si256()),
                                         _mm256_add_epi8(Splat32(0x30), _mm256_and_si256(AtLeast32(x, 0xDF), Splat32(0x40))));
    const __m256i before = ShiftInLast(x, last);
    const __m256i oddLead = _mm256_cmpeq_epi8(_mm256_and_si256(before, Splat32(1)), Splat32(1));
    const __m256i oddTrail = _mm256_sub_epi8(_mm256_sub_epi8(x, Splat32(0x61)), AtLeast32(x, 0xE0));
    const __m256i trail = _mm256_blendv_epi8(_mm256_sub_epi8(x, Splat32(0x02)), oddTrail, oddLead);
    const __m256i y = _mm256_blendv_epi8(_mm256_blendv_epi8(x, trail, pairLanes), lead, LaneMask32(leads));
    if (stop == 0) {  // the whole block
      StoreWithCrLf32(s.o, y, lineFeeds);
      s.p += 32;
      s.o += 32 + __builtin_popcount(lineFeeds);
      s.cr = false;
      carry = leads >> 31;
      last = x;
      continue;
    }
    // The units before the first byte for the byte loop; they end before any lead without its
    // trail, so no pair is left open.
    const int length = __builtin_ctz(stop);
    if (length > 0) {
      const uint32_t feeds = lineFeeds & ((1u << length) - 1);
      StoreWithCrLf32(s.o, y, feeds);
      s.p += length;
      s.o += length + __builtin_popcount(feeds);
      s.cr = false;
    }
    carry = 0;
    stopped = true;
    break;
  }
  if (carry != 0) FinishStraddlingPair<EucPairToSjis>(s);
  return stopped;
}

constexpr ptrdiff_t kSjisWideBlockInput = 64;  // a block and the 32 bytes after it

// Shift_JIS to EUC-JP on 32-byte blocks that hold only ASCII, LF and pairs (whose trail bytes
// may be any byte but NUL); a pair may straddle two blocks, and a block that holds a byte for
// the byte loop is converted up to that byte. True when it stopped at such a byte.
WRENNA_AVX2 bool SjisWideBlocks(Scan& s) {
  uint32_t carry = 0;  // 1 when the last block ended with a lead byte, whose trail is lane 0
  bool stopped = false;
  while (s.end - s.p >= kSjisWideBlockInput) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.p));
    const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.p + 1));
    const uint32_t leadable = Bits32(_mm256_or_si256(InRange32(x, 0x81, 0x9F), InRange32(x, 0xE0, 0xEF)));
    const uint32_t leads = LeadsOfRuns32(leadable & ~carry);
    const uint32_t trails = (leads << 1) | carry;
    const uint32_t nulAfter = Bits32(_mm256_cmpeq_epi8(after, _mm256_setzero_si256()));
    const uint32_t lineFeeds = Bits32(_mm256_cmpeq_epi8(x, Splat32(kLf)));
    const uint32_t plain = Bits32(InRange32(x, 0x20, 0x7F)) | lineFeeds;
    // One CR LF pair in the block is one line end, whose CR is dropped.
    const uint32_t crs = Bits32(_mm256_cmpeq_epi8(x, Splat32(kCr))) & ~trails;
    const uint32_t crLf = crs & (lineFeeds >> 1);
    const uint32_t dropped = crs == crLf && (crLf & (crLf - 1)) == 0 ? crLf : 0;
    const uint32_t stop = ~(trails | leads | plain | dropped) | (leads & nulAfter);

    // Lead: 2 S1 + 0x9F below 0xA0, else 2 S1 + 0x1F; one more for a trail from 0x9F.
    const __m256i leadBase = _mm256_blendv_epi8(Splat32(0x9F), Splat32(0x1F), AtLeast32(x, 0xA0));
    const __m256i lead = _mm256_sub_epi8(_mm256_add_epi8(_mm256_add_epi8(x, x), leadBase), AtLeast32(after, 0x9F));
    // Trail: S2 + 0x02 from 0x9F; below, S2 + 0x61, one less above 0x7F.
    const __m256i lowTrail = _mm256_add_epi8(_mm256_add_epi8(x, Splat32(0x61)), AtLeast32(x, 0x80));
    const __m256i trail = _mm256_blendv_epi8(lowTrail, _mm256_add_epi8(x, Splat32(0x02)), AtLeast32(x, 0x9F));
    const __m256i y = _mm256_blendv_epi8(_mm256_blendv_epi8(x, trail, LaneMask32(trails)), lead, LaneMask32(leads));
    // The bytes from the dropped CR on move one place down (none dropped: `at` is 32).
    const __m256i at = _mm256_set1_epi8(static_cast<char>(__builtin_ctzll(dropped | (1ULL << 32))));
    const __m256i index = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                           19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const __m256i down = _mm256_alignr_epi8(_mm256_permute2x128_si256(y, y, 0x81), y, 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s.o), _mm256_blendv_epi8(down, y, _mm256_cmpgt_epi8(at, index)));
    if (stop == 0) {  // the whole block
      s.p += 32;
      s.o += 32 - __builtin_popcount(dropped);
      s.cr = false;
      carry = leads >> 31;
      continue;
    }
    // The units before the first byte for the byte loop: they end before any lead whose trail
    // is NUL, so no pair is left open, and they hold the LF of a dropped CR with it.
    const int length = __builtin_ctz(stop);
    s.p += length;
    s.o += length - __builtin_popcount(dropped & ((1u << length) - 1));
    if (length > 0) s.cr = false;
    carry = 0;
    stopped = true;
    break;
  }
  if (carry != 0) FinishStraddlingPair<SjisPairToEuc>(s);
  return stopped;
}
#endif

// EUC-JP to Shift_JIS on one window; false when the next byte needs the byte loop.
inline bool EucWindow(Scan& s) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.p));
  const unsigned pairBytes = InRange(x, 0xA1, 0xFE);
  const unsigned lineFeeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, Splat(kLf))));
  const unsigned plain = InRange(x, 0x20, 0x7F) | lineFeeds;
  const unsigned leads = LeadsOfRuns(pairBytes);
  const unsigned cutPairs = leads & ~(pairBytes >> 1);  // the trail is no pair byte, or unseen
  const unsigned stop = (~(pairBytes | plain) & 0xFFFF) | cutPairs | 0x10000;
  const int length = __builtin_ctz(stop);
  if (length == 0) return false;

  const __m128i y = EucLanes(x, _mm_slli_si128(x, 1), leads, leads << 1);
  const unsigned feeds = lineFeeds & LowBits(length);
  StoreWithCrLf(s.o, y, feeds);
  s.p += length;
  s.o += length + __builtin_popcount(feeds);
  return true;
}

// Shift_JIS to EUC-JP on one window; false when the next byte needs the byte loop.
inline bool SjisWindow(Scan& s) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.p));
  const unsigned leads = LeadsOfRuns(InRange(x, 0x81, 0x9F) | InRange(x, 0xE0, 0xEF));
  const unsigned trails = (leads << 1) & 0xFFFF;
  const unsigned nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_setzero_si128())));
  const unsigned lineFeeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, Splat(kLf))));
  const unsigned plain = InRange(x, 0x20, 0x7F) | lineFeeds;
  const unsigned otherUnits = ~(trails | leads | plain) & 0xFFFF;
  const unsigned cutPairs = leads & ((nuls >> 1) | 0x8000);  // NUL trail, or trail unseen
  const int length = __builtin_ctz(otherUnits | cutPairs | 0x10000);
  if (length == 0) return false;

  // Lead lanes: 2 S1 + 0x9F below 0xA0, else 2 S1 + 0x1F; one more for a trail from 0x9F.
  const __m128i after = _mm_srli_si128(x, 1);
  const __m128i leadBase = Select(AtLeast(x, 0xA0), Splat(0x1F), Splat(0x9F));
  const __m128i lead = _mm_sub_epi8(_mm_add_epi8(_mm_add_epi8(x, x), leadBase), AtLeast(after, 0x9F));
  // Trail lanes: S2 + 0x02 from 0x9F; below, S2 + 0x61, one less above 0x7F.
  const __m128i lowTrail = _mm_add_epi8(_mm_add_epi8(x, Splat(0x61)), AtLeast(x, 0x80));
  const __m128i trail = Select(AtLeast(x, 0x9F), _mm_add_epi8(x, Splat(0x02)), lowTrail);
  const __m128i y = Select(LaneMask(leads), lead, Select(LaneMask(trails), trail, x));

  _mm_storeu_si128(reinterpret_cast<__m128i*>(s.o), y);
  s.p += length;
  s.o += length;
  return true;
}
#endif

// Takes the second byte of the two-byte unit that `first` begins. False when the unit goes on
// in the next piece (first is then held) or when the second byte is the NUL that ends the pass.
inline bool TakeSecondByte(Scan& s, uint8_t first, uint8_t& pending, bool& ended, uint8_t& second) {
  s.cr = false;
  if (s.p == s.end) {
    pending = first;
    return false;
  }
  second = *s.p++;
  if (second == 0) {
    ended = true;
    return false;
  }
  return true;
}

// Takes the byte that completes the unit held from the last piece, if one is held and the
// piece has a byte. False when none is or when that byte is the NUL that ends the pass.
inline bool TakeHeldUnit(Scan& s, uint8_t& pending, bool& ended, uint8_t& held, uint8_t& second) {
  if (pending == 0 || s.p == s.end) return false;
  held = pending;
  pending = 0;
  second = *s.p++;
  if (second == 0) {
    ended = true;
    return false;
  }
  return true;
}

// Writes the pair (lead, trail) as the pair transform gives it.
template <void (&kTransform)(uint8_t&, uint8_t&)>
inline void WritePair(Scan& s, uint8_t lead, uint8_t trail) {
  kTransform(lead, trail);
  s.o[0] = lead;
  s.o[1] = trail;
  s.o += 2;
}

// EUC-JP to Shift_JIS: pairs by arithmetic, SS2 katakana to one byte, line ends to CR LF,
// control bytes and bytes of no class dropped.
void FeedEucToSjis(Scan& s, uint8_t& pending, bool& ended) {
  uint8_t held, next;
  if (TakeHeldUnit(s, pending, ended, held, next)) {
    if (held == kSingleShift2) {
      *s.o++ = next;
    } else {
      WritePair<EucPairToSjis>(s, held, next);
    }
  }
  if (ended) return;
  while (s.p < s.end) {
#if WRENNA_CONVERT_SSE2
    if (!s.cr && s.end - s.p >= kEucBlockInput) {
#if WRENNA_CONVERT_AVX2
      const bool wideStopped = kHasAvx2 && EucWideBlocks(s);  // at a byte for the byte loop
#else
      const bool wideStopped = false;
#endif
      if (!wideStopped) {
        EucBlocks(s);
        if (s.end - s.p >= kEucWindowInput && EucWindow(s)) continue;
      }
    }
#endif
    const uint8_t b = *s.p++;
    if (b >= 0xA1 && b <= 0xFE) {
      if (!TakeSecondByte(s, b, pending, ended, next)) return;
      WritePair<EucPairToSjis>(s, b, next);
    } else if (b >= 0x20 && b <= 0x7F) {
      *s.o++ = b;
      s.cr = false;
    } else if (b == kLf || b == kCr) {
      LineEndByte<true>(s, b);
    } else if (b == 0) {
      ended = true;
      return;
    } else if (b == kSingleShift2) {
      if (!TakeSecondByte(s, b, pending, ended, next)) return;
      *s.o++ = next;  // the byte after SS2 is taken as it comes, even a CR or LF
    } else {
      s.cr = false;  // a byte of no class: dropped
    }
  }
}

constexpr bool IsSjisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }

// Shift_JIS to EUC-JP: pairs by arithmetic, katakana bytes (from 0xA0) behind SS2, line ends to
// LF, control bytes, 0x80 and 0xF0-0xFF dropped.
void FeedSjisToEuc(Scan& s, uint8_t& pending, bool& ended) {
  uint8_t held, next;
  if (TakeHeldUnit(s, pending, ended, held, next)) WritePair<SjisPairToEuc>(s, held, next);
  if (ended) return;
  while (s.p < s.end) {
#if WRENNA_CONVERT_AVX2
    const bool wideStopped = !s.cr && kHasAvx2 && s.end - s.p >= kSjisWideBlockInput && SjisWideBlocks(s);
#else
    const bool wideStopped = false;
#endif
#if WRENNA_CONVERT_SSE2
    if (!wideStopped && !s.cr && s.end - s.p >= kSjisWindowInput && SjisWindow(s)) continue;
#endif
    const uint8_t b = *s.p++;
    if (IsSjisLead(b)) {
      if (!TakeSecondByte(s, b, pending, ended, next)) return;
      WritePair<SjisPairToEuc>(s, b, next);
    } else if (b >= 0x20 && b <= 0x7F) {
      *s.o++ = b;
      s.cr = false;
    } else if (b >= 0xA0 && b <= 0xDF) {
      s.o[0] = kSingleShift2;
      s.o[1] = b;
      s.o += 2;
      s.cr = false;
    } else if (b == kLf || b == kCr) {
      LineEndByte<false>(s, b);
    } else if (b == 0) {
      ended = true;
      return;
    } else {
      s.cr = false;  // a byte of no class: dropped
    }
  }
}

}  // namespace

FeedResult ConversionPass::Feed(const uint8_t* input, size_t length, uint8_t* out) {
  if (ended_) return {0, 0};
  Scan s{input, input + length, out, crFlag_};
  switch (kind_) {
    case PassKind::kLineBreaksToCrLf:
      FeedLineBreaks<true>(s, ended_);
      break;
    case PassKind::kLineBreaksToLf:
      FeedLineBreaks<false>(s, ended_);
      break;
    case PassKind::kEucToSjis:
      FeedEucToSjis(s, pending_, ended_);
      break;
    case PassKind::kSjisToEuc:
      FeedSjisToEuc(s, pending_, ended_);
      break;
  }
  crFlag_ = s.cr;
  return {static_cast<size_t>(s.p - input), static_cast<size_t>(s.o - out)};
}

PassResult RunPass(PassKind kind, const char* text, char* out, size_t capacity) {
  const size_t limit = capacity - 1;  // the last byte of the block is kept for the NUL
  const uint8_t* in = reinterpret_cast<const uint8_t*>(text);
  size_t left = std::strlen(text);
  uint8_t* const block = reinterpret_cast<uint8_t*>(out);
  ConversionPass pass(kind);
  size_t o = 0;
  bool full = false;
  while (left > 0) {
    const size_t room = limit - o;
    if (room >= 2) {
      // As many bytes as can give no more than the room left: no test per byte is needed.
      const FeedResult r = pass.Feed(in, std::min(room / 2, left), block + o);
      in += r.consumed;
      left -= r.consumed;
      o += r.written;
      if (o == limit) {
        full = true;
        break;
      }
    } else {
      // Near the end of the block: one byte at a time, keeping what fits of its output.
      uint8_t unit[2];
      const FeedResult r = pass.Feed(in, 1, unit);
      in += r.consumed;
      left -= r.consumed;
      if (r.written > 0) {
        const size_t kept = std::min(r.written, room);
        std::memcpy(block + o, unit, kept);
        o += kept;
        full = true;
        break;
      }
    }
  }
  block[o] = 0;
  return {o, full};
}

int OutputCapacity(PassKind kind, int length) {
  const long long whole = static_cast<long long>(length) + 1;
  if (kind == PassKind::kLineBreaksToLf) return static_cast<int>(whole);
  return static_cast<int>(std::min<long long>(2 * whole, kCapacityCap));
}

}  // namespace wrenna::convert
