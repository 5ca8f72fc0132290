// The block kernels of the four passes, written once over a vector width V (16 or 32 lanes of a
// byte) and included by pass_kernels_sse2.cpp and pass_kernels_avx2.cpp inside an unnamed
// namespace, each compiled for its instruction set. Not a header of its own: no include guard.
//
// A block is V::kLanes input bytes. The kernel classifies its lanes by the byte classes (lane 0
// by what the block before carried into it: the trail of a pair, the byte after SS2, the LF of a
// CR LF), converts every lane arithmetically, and writes the block with the lanes that give no
// output dropped and the bytes that a unit adds (the CR of a lone LF, the LF of a lone CR, the
// SS2 of a katakana) inserted. Blocks advance by kLanes whatever they hold, so that the next load
// never waits for this block's classification. A block with a lane for the byte loop (a NUL, a
// malformed unit) is written up to that lane, and the kernel returns there.
//
// V gives: Reg, kLanes, Load, Store, Splat, Bits, EqLanes, InRangeLanes, AtLeast,
// Equal, Blend, Add, Sub, And, Xor, Half (x + 1 div 2), ShiftIn, ShiftDownBy, LaneMask.

template <class V>
struct BlockKernels {
  using Reg = typename V::Reg;
  static constexpr int kLanes = V::kLanes;
  // A block reads its lanes and the byte after them; the segment stores of Emit read up to
  // 2 kLanes bytes from the block's start.
  static constexpr ptrdiff_t kInputNeeded = 2 * kLanes;
  static constexpr uint32_t kAll = kLanes == 32 ? 0xFFFFFFFFu : (1u << kLanes) - 1;
  static constexpr uint32_t kLast = 1u << (kLanes - 1);

  static uint32_t Eq(Reg x, uint8_t c) { return V::Bits(V::EqLanes(x, c)); }
  static uint32_t In(Reg x, ByteRange r) { return V::Bits(V::InRangeLanes(x, r)); }
  static uint32_t Below(int n) { return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1; }

  // The lead bytes among the runs of `leadable` lanes, given that lane 0 starts a unit: in each
  // run, the lanes at an even distance from its start. (Adding a run's first bit clears the
  // whole run: so are the runs that start at even lanes found.)
  static uint32_t LeadsOfRuns(uint32_t leadable) {
    constexpr uint32_t kEven = 0x55555555u & kAll, kOdd = 0xAAAAAAAAu & kAll;
    const uint32_t starts = leadable & ~(leadable << 1);
    const uint32_t fromEven = leadable & ~static_cast<uint32_t>(uint64_t{leadable} + (starts & kEven));
    return (fromEven & kEven) | (leadable & ~fromEven & kOdd);
  }

  // Writes the first `length` lanes of y at s.o without the lanes in `drops` and with `value`
  // before each lane in `inserts`: y is stored whole, then from each of them on the lanes after it
  // again, each store overwritten by the next. No store is read back. input: the block's bytes
  // when y is them unchanged (its later lanes are then loaded again), else null. Stores up to
  // 3 kLanes bytes. Inlined: a call for each block costs a fifth of the kanji passes.
  __attribute__((always_inline)) static void Emit(Scan& s, Reg y, const uint8_t* input, int length, uint32_t drops,
                                                  uint32_t inserts, uint8_t value) {
    V::Store(s.o, y);
    uint32_t events = drops | inserts;
    int start = 0;  // the first lane of y not yet written
    for (; events != 0; events &= events - 1) {
      const int k = __builtin_ctz(events);
      s.o += k - start;
      if (((inserts >> k) & 1) != 0) *s.o++ = value;
      start = ((drops >> k) & 1) != 0 ? k + 1 : k;
      V::Store(s.o, input != nullptr ? V::Load(input + start) : V::ShiftDownBy(y, start));
    }
    s.o += length - start;
  }

  // Ends a kernel's run at s.p (a block start), where `carried` of the block's lane 0 says that the
  // block before ended with the first byte of a unit: the kernel gives that byte back, and the
  // `carriedOut` bytes it wrote for it, so that the byte loop takes the whole unit.
  static void GiveBack(Scan& s, uint32_t carried, int carriedOut) {
    if (carried == 0) return;
    s.p -= 1;
    s.o -= carriedOut;
  }

  // 1 in the last lane when the byte after the block is c.
  static uint32_t NextIs(const Scan& s, uint8_t c) { return s.p[kLanes] == c ? kLast : 0; }

  // Line ends to CR LF: a lone LF gets a CR before it, a lone CR an LF after it.
  __attribute__((always_inline)) static void ToCrLf(Scan& s) {
    uint32_t afterCr = 0;  // lane 0 is the LF of a CR LF that the block before began
    for (; s.end - s.p >= kInputNeeded; s.p += kLanes) {
      const Reg x = V::Load(s.p);
      const uint32_t lf = Eq(x, kLf), cr = Eq(x, kCr), stops = Eq(x, kNul);
      const uint32_t lfAfter = (lf >> 1) | NextIs(s, kLf);
      const int length = stops != 0 ? __builtin_ctz(stops) : kLanes;
      if (length == 0) break;
      const uint32_t lanes = Below(length);
      const uint32_t loneLf = lf & ~((cr << 1) | afterCr) & lanes, loneCr = cr & ~lfAfter & lanes;
      // A lone CR becomes CR LF as an LF with a CR before it.
      if (loneCr == 0) {
        Emit(s, x, s.p, length, 0, loneLf, kCr);
      } else {
        Emit(s, V::Blend(V::LaneMask(loneCr), V::Splat(kLf), x), nullptr, length, 0, loneLf | loneCr, kCr);
      }
      if (stops != 0) {
        s.p += length;
        return;
      }
      afterCr = (cr & lfAfter) >> (kLanes - 1);
    }
    GiveBack(s, afterCr, 1);
  }

  // Line ends to LF: the CR of CR LF is dropped, a lone CR becomes LF.
  __attribute__((always_inline)) static void ToLf(Scan& s) {
    for (; s.end - s.p >= kInputNeeded; s.p += kLanes) {
      const Reg x = V::Load(s.p);
      const uint32_t lf = Eq(x, kLf), cr = Eq(x, kCr), stops = Eq(x, kNul);
      const int length = stops != 0 ? __builtin_ctz(stops) : kLanes;
      const uint32_t lanes = Below(length);
      const uint32_t crLf = cr & ((lf >> 1) | NextIs(s, kLf)) & lanes, loneCr = cr & lanes & ~crLf;
      if (loneCr == 0) {
        Emit(s, x, s.p, length, crLf, 0, 0);
      } else {
        Emit(s, V::Blend(V::LaneMask(loneCr), V::Splat(kLf), x), nullptr, length, crLf, 0, 0);
      }
      if (stops != 0) {
        s.p += length;
        return;
      }
    }
  }

  // EUC-JP to Shift_JIS: pairs by the arithmetic of EucPairToSjis lane by lane, SS2 dropped before
  // its katakana byte, line ends to CR LF, control bytes and bytes of no class dropped.
  __attribute__((always_inline)) static void EucToSjis(Scan& s) {
    // Lane 0 ends a unit the block before began: a trail, a katakana byte, the LF of a CR LF.
    uint32_t trailFirst = 0, kanaFirst = 0, afterCr = 0;
    Reg last = V::Splat(0), leadsBefore = V::Splat(0);  // the block before and the lanes of its leads
    for (; s.end - s.p >= kInputNeeded; s.p += kLanes) {
      const Reg x = V::Load(s.p);
      const uint32_t pair = In(x, kEucPairByte), lfAny = Eq(x, kLf), ss2 = Eq(x, kSingleShift2);
      const uint32_t printable = In(x, kPrintable);
      const uint32_t kana = ((ss2 << 1) | kanaFirst) & kAll;  // the byte after SS2, taken as it comes
      const uint32_t leads = LeadsOfRuns(pair & ~kana & ~trailFirst);
      const uint32_t pairAfter = (pair >> 1) | (kEucPairByte.Holds(s.p[kLanes]) ? kLast : 0);
      // Lead: ((E1 + 1) div 2) + 0x30, or + 0x70 from 0xDF. Trail: by the parity of the lead.
      const Reg lead = V::Add(V::Half(x), V::Add(V::Splat(0x30), V::And(V::AtLeast(x, 0xDF), V::Splat(0x40))));
      const Reg oddLead = V::Equal(V::And(V::ShiftIn(x, last), V::Splat(1)), V::Splat(1));
      const Reg oddTrail = V::Sub(V::Sub(x, V::Splat(0x61)), V::AtLeast(x, 0xE0));
      const Reg trail = V::Blend(oddLead, oddTrail, V::Sub(x, V::Splat(0x02)));
      const Reg leadLanes = V::LaneMask(leads), trailLanes = V::ShiftIn(leadLanes, leadsBefore);
      // The byte loop takes a lead whose trail is no pair byte, and SS2 SS2.
      uint32_t stops = (leads & ~pairAfter) | (ss2 & ((ss2 >> 1) | kana));
      uint32_t drops = ss2, inserts = lfAny & ~kana;  // SS2 out, a CR before each LF
      uint32_t crLfNext = 0;
      Reg plain = x;
      if ((pair | lfAny | printable | ss2) != kAll || afterCr != 0) {
        // Besides pairs, katakana, ASCII and LFs: CRs, NULs and bytes of no class.
        const uint32_t trails = ((leads << 1) | trailFirst) & kAll;
        const uint32_t single = ~(kana | trails | leads) & kAll;
        const uint32_t lf = lfAny & single, cr = Eq(x, kCr) & single;
        const uint32_t lfAfter = (lf >> 1) | NextIs(s, kLf);
        stops |= Eq(x, kNul);
        const uint32_t loneCr = cr & ~lfAfter;
        // Dropped: SS2 (before its katakana byte) and the bytes of no class; a lone CR becomes CR LF
        // as an LF with a CR before it.
        drops = ~((printable & single) | lf | cr | leads | trails | kana);
        inserts = (lf & ~((cr << 1) | afterCr)) | loneCr;
        if (loneCr != 0) plain = V::Blend(V::LaneMask(loneCr), V::Splat(kLf), x);
        crLfNext = (cr & lfAfter) >> (kLanes - 1);
      }
      const int length = stops != 0 ? __builtin_ctz(stops) : kLanes;
      if (length == 0) break;
      const uint32_t lanes = Below(length);
      Emit(s, V::Blend(leadLanes, lead, V::Blend(trailLanes, trail, plain)), nullptr, length, drops & lanes,
           inserts & lanes, kCr);
      if (stops != 0) {
        s.p += length;
        return;
      }
      trailFirst = leads >> (kLanes - 1);
      kanaFirst = ss2 >> (kLanes - 1);
      afterCr = crLfNext;
      last = x;
      leadsBefore = leadLanes;
    }
    GiveBack(s, trailFirst | kanaFirst | afterCr, kanaFirst != 0 ? 0 : 1);  // SS2 was not written
  }

  // Shift_JIS to EUC-JP: pairs by the arithmetic of SjisPairToEuc lane by lane (a trail may be any
  // byte but NUL), SS2 before each katakana byte, line ends to LF, other control bytes, 0x80 and
  // 0xF0-0xFF dropped.
  __attribute__((always_inline)) static void SjisToEuc(Scan& s) {
    uint32_t trailFirst = 0;        // lane 0 is the trail of a lead the block before ended with
    Reg leadsBefore = V::Splat(0);  // the lanes of the leads of the block before
    for (; s.end - s.p >= kInputNeeded; s.p += kLanes) {
      const Reg x = V::Load(s.p);
      const Reg after = V::Load(s.p + 1);
      const uint32_t leads = LeadsOfRuns(In(V::Xor(x, V::Splat(kSjisLeadFlip)), kSjisLeadFlipped) & ~trailFirst);
      const uint32_t trails = ((leads << 1) | trailFirst) & kAll;
      const uint32_t single = ~(leads | trails) & kAll;
      const uint32_t nul = Eq(x, kNul);
      const uint32_t stops = nul | (leads & ((nul >> 1) | NextIs(s, kNul)));  // the byte loop takes a NUL trail
      const int length = stops != 0 ? __builtin_ctz(stops) : kLanes;
      if (length == 0) break;
      const uint32_t lanes = Below(length);
      const uint32_t lf = Eq(x, kLf), cr = Eq(x, kCr) & single, kana = In(x, kSjisKana) & single;
      // A single byte from 0x80 is a katakana byte, 0x80 or 0xF0-0xFF; those and the control
      // bytes but CR and LF are dropped, and the CR of CR LF.
      const uint32_t dropped = ((In(x, kControl) & ~(lf | cr)) | (V::Bits(x) & ~kana)) & single;
      const uint32_t crLf = cr & ((lf >> 1) | NextIs(s, kLf)), loneCr = cr & ~crLf;

      // Lead: 2 S1 + 0x9F below 0xA0, else 2 S1 + 0x1F; one more for a trail from 0x9F.
      const Reg leadBase = V::Add(V::Splat(0x9F), V::And(V::AtLeast(x, 0xA0), V::Splat(0x80)));
      const Reg lead = V::Sub(V::Add(V::Add(x, x), leadBase), V::AtLeast(after, 0x9F));
      // Trail: S2 + 0x02 from 0x9F; below, S2 + 0x61, one less above 0x7F.
      const Reg lowTrail = V::Add(V::Add(x, V::Splat(0x61)), V::AtLeast(x, 0x80));
      const Reg trail = V::Blend(V::AtLeast(x, 0x9F), V::Add(x, V::Splat(0x02)), lowTrail);
      const Reg plain = loneCr == 0 ? x : V::Blend(V::LaneMask(loneCr), V::Splat(kLf), x);
      const Reg leadLanes = V::LaneMask(leads);
      const Reg y = V::Blend(leadLanes, lead, V::Blend(V::ShiftIn(leadLanes, leadsBefore), trail, plain));
      Emit(s, y, nullptr, length, (dropped | crLf) & lanes, kana & lanes, kSingleShift2);
      if (stops != 0) {
        s.p += length;
        return;
      }
      trailFirst = leads >> (kLanes - 1);
      leadsBefore = leadLanes;
    }
    GiveBack(s, trailFirst, 1);
  }

  // Runs a kernel on a copy of the scan in locals: the bytes it writes could otherwise alias the
  // scan, whose pointers would then be stored and loaded again around every byte.
  template <void (&kKernel)(Scan&)>
  static void InLocals(Scan& scan) {
    Scan s = scan;
    kKernel(s);
    scan = s;
  }

  static constexpr PassKernels Table(const char* name) {
    return {name, InLocals<ToCrLf>, InLocals<ToLf>, InLocals<EucToSjis>, InLocals<SjisToEuc>};
  }
};
