// The bit arithmetic of the count on 64-byte blocks. Included inside an unnamed namespace by
// each file that uses it (count.cpp and each kernel's file), so that each is compiled for that
// file's instruction set alone; the includer brings <emmintrin.h> and count_kernels.h.

#if defined(__SSE2__)
// Bytes of v within the range (unsigned), as 0xFF lanes.
inline __m128i InRange(__m128i v, text::ByteRange range) {
  const __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(range.lo)));
  return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(static_cast<char>(range.hi - range.lo))), shifted);
}

inline uint64_t Bits(__m128i lanes, int at) {
  return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(lanes))) << at;
}

inline BlockMasks ClassifyBlock(const uint8_t* p) {
  BlockMasks m = {0, 0, 0, 0, 0};
  for (int at = 0; at < kBlock; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i lead = _mm_or_si128(InRange(v, kLeadLow), InRange(v, kLeadHigh));
    const __m128i kana = InRange(v, kHalfKana);
    const __m128i cell = _mm_or_si128(_mm_or_si128(InRange(v, kOneCell), kana), lead);
    const __m128i cr = _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'));
    const __m128i lf = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
    m.lead |= Bits(lead, at);
    m.kana |= Bits(kana, at);
    m.cell |= Bits(cell, at);
    m.lf |= Bits(lf, at);
    m.cr |= Bits(cr, at);
  }
  return m;
}
#else
inline BlockMasks ClassifyBlock(const uint8_t* p) {
  BlockMasks m = {0, 0, 0, 0, 0};
  for (int i = 0; i < kBlock; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    const uint8_t c = kClasses[p[i]];
    if (c & kLead) m.lead |= bit;
    if (c & kCell) m.cell |= bit;
    if (c & kKana) m.kana |= bit;
    if (p[i] == '\n') m.lf |= bit;
    if (p[i] == '\r') m.cr |= bit;
  }
  return m;
}
#endif

inline int LowestBit(uint64_t x) { return __builtin_ctzll(x); }

// Byte i of the result: the set bits of x in its bytes 0 to i (so the top byte is the total).
// Plain arithmetic: the baseline instruction set has no population count.
inline uint64_t BytePrefixCounts(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555ull);
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return x * 0x0101010101010101ull;
}

constexpr std::array<std::array<uint8_t, 8>, 256> MakeSelectInByte() {
  std::array<std::array<uint8_t, 8>, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    int k = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (byte & (1 << bit)) table[byte][k++] = static_cast<uint8_t>(bit);
    }
  }
  return table;
}

constexpr std::array<std::array<uint8_t, 8>, 256> kSelectInByte = MakeSelectInByte();

// The position of the n-th set bit of x (n >= 1, at most the bits set), prefix being
// BytePrefixCounts(x).
inline int NthSetBit(uint64_t x, uint64_t prefix, int n) {
  const uint64_t reached =
      ((prefix | 0x8080808080808080ull) - 0x0101010101010101ull * static_cast<uint64_t>(n)) & 0x8080808080808080ull;
  const int byteIndex = LowestBit(reached) >> 3;
  const int before = byteIndex == 0 ? 0 : static_cast<int>((prefix >> (8 * byteIndex - 8)) & 0xFF);
  return 8 * byteIndex + kSelectInByte[(x >> (8 * byteIndex)) & 0xFF][n - before - 1];
}

// The second bytes in a block: each examined lead byte skips the byte after it, so in a run of
// lead bytes every other one is skipped. skipFirst says whether byte 0 is skipped, and comes back
// saying whether the byte after the block is.
inline uint64_t SkippedBytes(uint64_t lead, uint32_t& skipFirst) {
  const uint64_t carry = skipFirst;
  const uint64_t examinedLead = lead & ~carry;  // byte 0 starts a character
  skipFirst = static_cast<uint32_t>(text::LeadsOfRuns(examinedLead) >> 63);
  return text::SkippedInRuns(examinedLead) | carry;
}

// The kinsoku set's pair of at[0] and at[1], as 1 or 0.
inline uint64_t PairAt(const KinsokuPairs& pairs, const uint8_t* at) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint16_t pair;  // KinsokuPairs::IndexOf(at[0], at[1]) in one load
  std::memcpy(&pair, at, 2);
#else
  const uint16_t pair = KinsokuPairs::IndexOf(at[0], at[1]);
#endif
  return pairs.BitAt(pair);
}

#if defined(__BMI2__) && defined(__POPCNT__)
// Population counts and the cells at which lines fill by the processor's popcnt and pdep (the
// includer brings <immintrin.h>).
struct DepositArithmetic {
  static int Popcount(uint64_t x) { return __builtin_popcountll(x); }
  // The need-th, need + cells-th, ... set bits of run (none when need exceeds its count): the
  // period's bits deposited into the run's, with no branch.
  static uint64_t Fills(uint64_t run, int /*count*/, int need, int32_t /*cells*/, uint64_t period) {
    const uint64_t from = need <= kBlock ? period << ((need - 1) & 63) : 0;
    return _pdep_u64(from, run);
  }
  // Fills of a line that starts in the run; fresh is the period moved to the cells-th cell.
  static uint64_t FreshFills(uint64_t run, int32_t /*cells*/, uint64_t fresh, uint64_t /*period*/) {
    return _pdep_u64(fresh, run);
  }
};
#endif
