// The block kernels on 64 lanes with AVX-512 (F, BW, VL, VBMI, VBMI2). This file alone is
// compiled for it (see CMakeLists.txt); ActiveKernels uses it only on a processor that has it.
//
// A block is one register of 64 input bytes. The byte classes are compared straight into masks,
// one bit a lane, or looked up in a table by byte permutes and tested into masks, and the unit
// rules run on those masks as in the narrower kernels (UnitMasks): the masks of the byte after
// each lane come from a second load one byte on, or from the lane masks moved down one lane with
// the byte after the block in the last. Each lane is converted by masked arithmetic, or by tables
// of the pair transform looked up 64 lanes at once; the lanes that give no output are dropped by a
// byte compress into a register, and the bytes a unit adds (the CR of a lone LF, the LF of a lone
// CR, the SS2 of a katakana) are put in by a byte expand into registers with that byte in the
// gaps. (A compress straight to memory would be slow: on some processors it is microcoded.)
// Blocks advance by 64 whatever they hold; a block with a lane for the byte loop is written up to
// that lane, and the kernel returns there.
#include "core/convert/pass_kernels.h"

#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VL__) && defined(__AVX512VBMI__) && \
    defined(__AVX512VBMI2__) && defined(__BMI2__)
#include <immintrin.h>

#include "core/convert/byte_classes.h"
#include "core/convert/pair_transform.h"

namespace wrenna::convert {
namespace {

#include "core/convert/block_kernels_impl.h"

// A Shift_JIS trail byte from here on puts its pair in the second of its lead byte's two rows.
constexpr uint8_t kSjisSecondRowTrail = 0x9F;

// The two ranges of Shift_JIS lead bytes differ in their low six bits, which alone a byte permute
// of one register takes: the EUC-JP lead byte of each Shift_JIS lead byte with a trail of the
// first row (one more in the second), by the pair transform itself, at those bits.
constexpr uint8_t kLow6 = 0x3F;
static_assert((kSjisLeadLow.lo & ~kLow6) == (kSjisLeadLow.hi & ~kLow6) &&
              (kSjisLeadHigh.lo & ~kLow6) == (kSjisLeadHigh.hi & ~kLow6) &&
              (kSjisLeadLow.hi & kLow6) < (kSjisLeadHigh.lo & kLow6));
struct LaneTable {
  alignas(64) uint8_t bytes[64];
};
constexpr LaneTable kSjisLeadToEuc = [] {
  LaneTable table{};
  for (int b = kSjisLeadLow.lo; b <= kSjisLeadHigh.hi; ++b) {
    if (!kSjisLeadLow.Holds(static_cast<uint8_t>(b)) && !kSjisLeadHigh.Holds(static_cast<uint8_t>(b))) continue;
    uint8_t lead = static_cast<uint8_t>(b), trail = kSjisSecondRowTrail - 1;
    SjisPairToEuc(lead, trail);
    table.bytes[b & kLow6] = lead;
  }
  return table;
}();

// The Shift_JIS lead byte of each EUC-JP lead byte, and the Shift_JIS trail byte of each EUC-JP
// trail byte after an odd lead, by the pair transform itself, at their low seven bits (in which
// the pair bytes differ): tables of two registers, looked up by a byte permute of both.
constexpr uint8_t kLow7 = 0x7F;
static_assert((kEucPairByte.lo & ~kLow7) == (kEucPairByte.hi & ~kLow7));
struct PairTable {
  alignas(64) uint8_t bytes[128];
};
constexpr uint8_t kEucOddLead = kEucPairByte.lo;
static_assert(kEucOddLead & 1);
constexpr PairTable kEucLeadToSjis = [] {
  PairTable table{};
  for (int b = kEucPairByte.lo; b <= kEucPairByte.hi; ++b) {
    uint8_t lead = static_cast<uint8_t>(b), trail = kEucPairByte.lo;
    EucPairToSjis(lead, trail);
    table.bytes[b & kLow7] = lead;
  }
  return table;
}();
constexpr PairTable kEucOddTrailToSjis = [] {
  PairTable table{};
  for (int b = kEucPairByte.lo; b <= kEucPairByte.hi; ++b) {
    uint8_t lead = kEucOddLead, trail = static_cast<uint8_t>(b);
    EucPairToSjis(lead, trail);
    table.bytes[b & kLow7] = trail;
  }
  return table;
}();

// For each byte: what a Shift_JIS trail byte adds to become the EUC-JP one (0x61 below 0x80,
// 0x60 from there, 0x02 in the second row), by the pair transform itself, with the classes of
// the byte in bits that no addend has. Looked up by two byte permutes of 128 entries and a blend.
struct ByteTable {
  alignas(64) uint8_t bytes[256];
};
constexpr uint8_t kTrailAddend = 0x63;      // the bits of the addends
constexpr uint8_t kSecondRowAddend = 0x02;  // the bit of the second row's addend alone
constexpr uint8_t kClassLead = 0x04, kClassKana = 0x08, kClassDropped = 0x10;

// The trail byte of the first lead byte's pair with `trail`, less `trail`.
constexpr uint8_t SjisTrailAddend(uint8_t trail) {
  uint8_t lead = kSjisLeadLow.lo, converted = trail;
  SjisPairToEuc(lead, converted);
  return static_cast<uint8_t>(converted - trail);
}

constexpr ByteTable kSjisBytes = [] {
  ByteTable table{};
  for (int i = 0; i < 256; ++i) {
    const uint8_t b = static_cast<uint8_t>(i);
    uint8_t entry = SjisTrailAddend(b);
    if (kSjisLeadLow.Holds(b) || kSjisLeadHigh.Holds(b)) entry |= kClassLead;
    if (kSjisKana.Holds(b)) entry |= kClassKana;
    // A single byte from 0x80 is a katakana byte, 0x80 or 0xF0-0xFF; those and the control bytes
    // but CR and LF are dropped.
    if ((kControl.Holds(b) && b != kLf && b != kCr) || (b >= 0x80 && !kSjisKana.Holds(b))) entry |= kClassDropped;
    table.bytes[i] = entry;
  }
  return table;
}();

constexpr bool kSjisBytesHoldTheAddends = [] {
  for (int b = 0; b < 256; ++b) {
    const uint8_t entry = kSjisBytes.bytes[b], addend = SjisTrailAddend(static_cast<uint8_t>(b));
    if ((entry & kTrailAddend) != addend) return false;
    if (((entry & kSecondRowAddend) != 0) != (b >= kSjisSecondRowTrail)) return false;
  }
  return true;
}();
static_assert(kSjisBytesHoldTheAddends);
// SjisToEuc tells the lead and katakana bytes from the upper half of kSjisBytes alone.
static_assert(kSjisLeadLow.lo >= 0x80 && kSjisLeadHigh.lo >= 0x80 && kSjisKana.lo >= 0x80);

struct Kernels512 : UnitMasks<64> {
  using Reg = __m512i;
  static constexpr int kLanes = 64;
  // A block reads its 64 lanes and the byte after them, and stores at most 128 output bytes,
  // which is within the room of two bytes for each of those 65.
  static constexpr ptrdiff_t kInputNeeded = kLanes + 1;

  static Reg Load(const uint8_t* p) { return _mm512_loadu_si512(p); }
  static void Store(uint8_t* p, Reg v) { _mm512_storeu_si512(p, v); }
  static Reg Splat(uint8_t c) { return _mm512_loadu_si512(LanesOf<kLanes>(c)); }
  static Mask Eq(Reg x, uint8_t c) { return _mm512_cmpeq_epi8_mask(x, Splat(c)); }
  static Mask In(Reg x, ByteRange r) {
    // From 0, or up to 0x7F (a signed comparison), no subtraction is needed (the compiler cannot
    // see that: it loads the constants).
    if (r.lo == 0) return _mm512_cmple_epu8_mask(x, Splat(r.hi));
    if (r.hi == 0x7F) return _mm512_cmpge_epi8_mask(x, Splat(r.lo));
    return _mm512_cmple_epu8_mask(_mm512_sub_epi8(x, Splat(r.lo)), Splat(static_cast<uint8_t>(r.hi - r.lo)));
  }
  static int Count(Mask m) { return __builtin_popcountll(m); }
  // The table's byte by the low seven bits of x in the lanes of `lanes`, x itself in the others:
  // one masked permute.
  static Reg Lookup128In(const PairTable& table, Reg x, Mask lanes) {
    return _mm512_mask2_permutex2var_epi8(Load(table.bytes), x, lanes, Load(table.bytes + 64));
  }
  static Mask Last(bool set) { return Mask{set} << (kLanes - 1); }  // the last lane, when set

  // The expand mask of 32 lanes with an insert before each lane in `inserts`: each lane is a 1,
  // after a 0 for its insert; 32 + Count(inserts) bits.
  static Mask ExpandMask(uint32_t inserts) {
    constexpr uint64_t kByteSlots = 0xAAAAAAAAAAAAAAAAu, kInsertSlots = 0x5555555555555555u;
    return _pext_u64(kByteSlots, _pdep_u64(inserts, kInsertSlots) | kByteSlots);
  }

  // Writes the first 32 lanes of y at s.o with `value` before each lane in `inserts`. Stores 64
  // bytes.
  __attribute__((always_inline)) static void WriteHalf(Scan& s, Reg y, uint32_t inserts, Reg value) {
    Store(s.o, _mm512_mask_expand_epi8(value, ExpandMask(inserts), y));
    s.o += 32 + Count(inserts);
  }

  // Writes the lanes of y in `keep` at s.o, in order. Stores 64 bytes.
  __attribute__((always_inline)) static void WriteKept(Scan& s, Reg y, Mask keep) {
    Store(s.o, _mm512_maskz_compress_epi8(keep, y));
    s.o += Count(keep);
  }

  // Write for blocks that mostly drop at least as many lanes as they insert bytes: when the bytes
  // fit in 64, by one expand of the compressed lanes (the high half's mask after the low half's
  // bits), else by Write. Stores up to 128 bytes.
  __attribute__((always_inline)) static void WriteFew(Scan& s, Reg y, Mask keep, Mask inserts, uint8_t value) {
    if (inserts == 0) return WriteKept(s, y, keep);  // most blocks: one compress, no expand
    const Mask packedInserts = _pext_u64(inserts, keep);
    const int length = Count(keep) + Count(packedInserts);
    if (length > kLanes) return Write(s, y, keep, inserts, value);
    const uint32_t low = static_cast<uint32_t>(packedInserts);
    const int highStart = 32 + Count(low);  // below 64 unless the low half's bits are all there are
    const Mask high = highStart < 64 ? ExpandMask(static_cast<uint32_t>(packedInserts >> 32)) << (highStart & 63) : 0;
    Store(s.o, _mm512_mask_expand_epi8(Splat(value), ExpandMask(low) | high, _mm512_maskz_compress_epi8(keep, y)));
    s.o += length;
  }

  // Writes the lanes of y in `keep` at s.o, in order, with `value` before each lane in `inserts`
  // (a part of keep). Stores up to 128 bytes.
  __attribute__((always_inline)) static void Write(Scan& s, Reg y, Mask keep, Mask inserts, uint8_t value) {
    // Nothing to insert: one compress, no expand. Most blocks keep every lane: no compress.
    if (inserts == 0) return WriteKept(s, y, keep);
    if (keep != kAll) {
      y = _mm512_maskz_compress_epi8(keep, y);
      inserts = _pext_u64(inserts, keep);
    }
    // The high half goes after the low half's 32 lanes and inserts: beyond the end of the bytes
    // when the lanes are fewer, where it is written over or not part of the output.
    const Reg v = Splat(value);
    uint8_t* const start = s.o;
    WriteHalf(s, y, static_cast<uint32_t>(inserts), v);
    WriteHalf(s, _mm512_maskz_shuffle_i64x2(0xFF, y, y, 0xEE), static_cast<uint32_t>(inserts >> 32), v);
    s.o = start + Count(keep) + Count(inserts);
  }

  // Line ends to CR LF: a lone LF gets a CR before it, a lone CR an LF after it.
  static void ToCrLf(Scan& s) {
    Mask afterCr = 0;  // lane 0 is the LF of a CR LF that the block before began
    for (; s.end - s.p >= kInputNeeded; s.p += kLanes) {
      const Reg x = Load(s.p);
      const Mask lf = Eq(x, kLf), cr = Eq(x, kCr), stops = Eq(x, kNul), lfAfter = Eq(Load(s.p + 1), kLf);
      const int length = stops != 0 ? FirstLane(stops) : kLanes;
      if (length == 0) break;
      const Mask lanes = Below(length);
      const Mask loneLf = lf & ~((cr << 1) | afterCr) & lanes, loneCr = cr & ~lfAfter & lanes;
      // A lone CR becomes CR LF as an LF with a CR before it.
      Write(s, _mm512_mask_mov_epi8(x, loneCr, Splat(kLf)), lanes, loneLf | loneCr, kCr);
      if (stops != 0) {
        s.p += length;
        return;
      }
      afterCr = (cr & lfAfter) >> (kLanes - 1);
    }
    GiveBack(s, afterCr, 1);
  }

  // Line ends to LF: the CR of CR LF is dropped, a lone CR becomes LF.
  static void ToLf(Scan& s) {
    for (; s.end - s.p >= kInputNeeded; s.p += kLanes) {
      const Reg x = Load(s.p);
      const Mask cr = Eq(x, kCr), stops = Eq(x, kNul), lfAfter = Eq(Load(s.p + 1), kLf);
      const int length = stops != 0 ? FirstLane(stops) : kLanes;
      const Mask lanes = Below(length);
      const Mask crLf = cr & lfAfter & lanes, loneCr = cr & lanes & ~crLf;
      WriteKept(s, _mm512_mask_mov_epi8(x, loneCr, Splat(kLf)), lanes & ~crLf);
      if (stops != 0) {
        s.p += length;
        return;
      }
    }
  }

  // EUC-JP to Shift_JIS: pairs by the arithmetic of EucPairToSjis lane by lane, SS2 dropped before
  // its katakana byte, line ends to CR LF, control bytes and bytes of no class dropped.
  static void EucToSjis(Scan& s) {
    // Lane 0 ends a unit the block before began: a trail (of an odd lead), a katakana byte, the LF
    // of a CR LF.
    Mask trailFirst = 0, oddTrailFirst = 0, kanaFirst = 0, afterCr = 0;
    for (; s.end - s.p >= kInputNeeded; s.p += kLanes) {
      const Reg x = Load(s.p), after = Load(s.p + 1);
      const Mask pair = In(x, kEucPairByte), ss2 = Eq(x, kSingleShift2), lfAny = Eq(x, kLf);
      const Mask printable = In(x, kPrintable);
      const Mask kana = (ss2 << 1) | kanaFirst;  // the byte after SS2, taken as it comes
      const Mask leads = text::LeadsOfRuns(pair & ~kana & ~trailFirst);
      const Mask trails = (leads << 1) | trailFirst;
      // The byte loop takes a lead whose trail is no pair byte, SS2 SS2 and a NUL.
      Mask stops = (leads & ~In(after, kEucPairByte)) | (ss2 & ((ss2 >> 1) | kana));
      Mask keep = ~ss2, inserts = lfAny & ~kana, loneCr = 0, crLfNext = 0;  // SS2 out, a CR before each LF
      if ((pair | lfAny | printable | ss2) != kAll || afterCr != 0) {
        // Besides pairs, katakana, ASCII and LFs: CRs, NULs and bytes of no class.
        const Mask single = ~(kana | trails | leads);
        const Mask lf = lfAny & single, cr = Eq(x, kCr) & single, lfAfter = Eq(after, kLf);
        stops |= Eq(x, kNul);
        // Dropped: SS2 (before its katakana byte) and the bytes of no class; a lone CR becomes CR
        // LF as an LF with a CR before it.
        loneCr = cr & ~lfAfter;
        keep = (printable & single) | lf | cr | leads | trails | kana;
        inserts = (lf & ~((cr << 1) | afterCr)) | loneCr;
        crLfNext = (cr & lfAfter) >> (kLanes - 1);
      }
      const int length = stops != 0 ? FirstLane(stops) : kLanes;
      if (length == 0) break;
      const Mask lanes = Below(length);

      // Lead, and trail after an odd lead: by tables of the pair transform; after an even lead the
      // trail is E2 - 0x02.
      const Mask oddLeads = leads & _mm512_test_epi8_mask(x, Splat(1));
      const Mask oddTrails = (oddLeads << 1) | oddTrailFirst;
      Reg y = _mm512_mask_mov_epi8(Lookup128In(kEucLeadToSjis, x, leads), loneCr, Splat(kLf));
      y = _mm512_mask_sub_epi8(y, trails & ~oddTrails, x, Splat(0x02));
      // Odd trails are x still in y (neither a lead nor an even trail): looked up in place.
      y = Lookup128In(kEucOddTrailToSjis, y, oddTrails);
      Write(s, y, keep & lanes, inserts & lanes, kCr);
      if (stops != 0) {
        s.p += length;
        return;
      }
      trailFirst = leads >> (kLanes - 1);
      oddTrailFirst = oddLeads >> (kLanes - 1);
      kanaFirst = ss2 >> (kLanes - 1);
      afterCr = crLfNext;
    }
    GiveBack(s, trailFirst | kanaFirst | afterCr, kanaFirst != 0 ? 0 : 1);  // SS2 was not written
  }

  // Shift_JIS to EUC-JP: pairs by the arithmetic of SjisPairToEuc lane by lane (a trail may be any
  // byte but NUL), SS2 before each katakana byte, line ends to LF, other control bytes, 0x80 and
  // 0xF0-0xFF dropped.
  static void SjisToEuc(Scan& s) {
    Mask trailFirst = 0;  // lane 0 is the trail of a lead the block before ended with
    for (; s.end - s.p >= kInputNeeded; s.p += kLanes) {
      const Reg x = Load(s.p), after = Load(s.p + 1);
      const uint8_t next = s.p[kLanes];
      const Mask high = _mm512_movepi8_mask(x);  // the bytes from 0x80
      const Reg upper = _mm512_permutex2var_epi8(Load(kSjisBytes.bytes + 128), x, Load(kSjisBytes.bytes + 192));
      const Reg bytes = _mm512_mask_blend_epi8(
          high, _mm512_permutex2var_epi8(Load(kSjisBytes.bytes), x, Load(kSjisBytes.bytes + 64)), upper);
      // Lead and katakana bytes are all from 0x80: the upper half's lookup tells them, without
      // waiting for the blend. The leads in a general register: the carry from the block before is
      // then cleared there (two instructions), not by a masked test that the next block waits on.
      Mask leadable = _mm512_mask_test_epi8_mask(high, upper, Splat(kClassLead));
      asm("" : "+r"(leadable));
      const Mask leads = text::LeadsOfRuns(leadable & ~trailFirst);
      const Mask trails = (leads << 1) | trailFirst;
      const Mask single = ~(leads | trails);
      // The classes of each byte and of the byte after it (from a second load one byte on), alone:
      // the unit a lane is in is applied last, so that they need not wait for the leads.
      const Mask nul = _mm512_testn_epi8_mask(x, x), nulAfter = (nul >> 1) | Last(next == kNul);
      const Mask cr = Eq(x, kCr), crLf = cr & Eq(after, kLf);
      const Mask kana = _mm512_mask_test_epi8_mask(high, upper, Splat(kClassKana));
      const Mask dropped = _mm512_test_epi8_mask(bytes, Splat(kClassDropped)) | crLf;  // and the CR of CR LF
      const Mask stops = nul | (leads & nulAfter);  // the byte loop takes a NUL trail
      const int length = stops != 0 ? FirstLane(stops) : kLanes;
      if (length == 0) break;
      const Mask lanes = Below(length);

      // Trail: plus its addend. Lead: by the table on its low six bits, one more for a trail of
      // the second row.
      const Mask secondRowAfter =
          (_mm512_test_epi8_mask(bytes, Splat(kSecondRowAddend)) >> 1) | Last(next >= kSjisSecondRowTrail);
      Reg y = _mm512_mask_mov_epi8(x, cr & ~crLf, Splat(kLf));  // a lone CR (a trail is set below)
      y = _mm512_mask_add_epi8(y, trails, x, _mm512_and_si512(bytes, Splat(kTrailAddend)));
      y = _mm512_mask_permutexvar_epi8(y, leads, x, Load(kSjisLeadToEuc.bytes));
      y = _mm512_mask_add_epi8(y, leads & secondRowAfter, y, Splat(1));
      WriteFew(s, y, ~(dropped & single) & lanes, kana & single & lanes, kSingleShift2);  // a CR LF drops its CR
      if (stops != 0) {
        s.p += length;
        return;
      }
      trailFirst = leads >> (kLanes - 1);
    }
    GiveBack(s, trailFirst, 1);
  }

  static constexpr PassKernels Table(const char* name) {
    return {name, InLocals<ToCrLf>, InLocals<ToLf>, InLocals<EucToSjis>, InLocals<SjisToEuc>};
  }
};

constexpr PassKernels kAvx512 = Kernels512::Table("avx512");

}  // namespace

const PassKernels* Avx512Kernels() { return &kAvx512; }

}  // namespace wrenna::convert
#else
namespace wrenna::convert {
const PassKernels* Avx512Kernels() { return nullptr; }
}  // namespace wrenna::convert
#endif
