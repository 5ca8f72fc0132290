// The block kernels of the four passes, written once over a vector register R (16 or 32 lanes of a
// byte) and included by pass_kernels_sse2.cpp and pass_kernels_avx2.cpp inside an unnamed
// namespace, each compiled for its instruction set; pass_kernels_avx512.cpp includes it for the
// rules on lane masks (UnitMasks). Not a header of its own: no include guard.
//
// A block is two registers, V::kLanes input bytes (Twice<R>), so that the masks of the lanes, one
// bit a lane, are classified for twice as many bytes at a time. The kernel classifies its lanes by
// the byte classes (lane 0 by what the block before carried into it: the trail of a pair, the byte
// after SS2, the LF of a CR LF), converts every lane arithmetically, and writes the block with the
// lanes that give no output dropped and the bytes that a unit adds (the CR of a lone LF, the LF of a
// lone CR, the SS2 of a katakana) inserted. Blocks advance by kLanes whatever they hold, so that
// the next load never waits for this block's classification. A block with a lane for the byte loop
// (a NUL, a malformed unit) is written up to that lane, and the kernel returns there.
//
// R gives: Reg, kLanes, Load, Store, Splat, Bits, Equal, Min, Max, Blend, Add, Sub, And, Xor,
// Average, ShiftIn, ShiftDownBy, LaneMask.

// Two registers of R as one of twice the lanes: the low register holds lanes 0 to R::kLanes - 1.
// The comparisons with a byte or a range of bytes are made here from R's, once for both widths.
template <class R>
struct Twice {
  using Part = R;
  using PartReg = typename R::Reg;
  struct Reg {
    PartReg low, high;
  };
  static constexpr int kLanes = 2 * R::kLanes;

  static Reg Load(const uint8_t* p) { return {R::Load(p), R::Load(p + R::kLanes)}; }
  static Reg Splat(uint8_t c) {
    const PartReg v = R::Splat(c);
    return {v, v};
  }
  static uint64_t Bits(Reg lanes) { return R::Bits(lanes.low) | uint64_t{R::Bits(lanes.high)} << R::kLanes; }
  // All ones in the lanes that are c, in those within r, in those that are c or more.
  static Reg EqLanes(Reg x, uint8_t c) { return Equal(x, Splat(c)); }
  static Reg InRangeLanes(Reg x, ByteRange r) {
    const Reg shifted = Sub(x, Splat(r.lo));
    return Equal(Min(shifted, Splat(static_cast<uint8_t>(r.hi - r.lo))), shifted);
  }
  static Reg AtLeast(Reg x, uint8_t c) { return Equal(Max(x, Splat(c)), x); }
  static Reg Equal(Reg a, Reg b) { return {R::Equal(a.low, b.low), R::Equal(a.high, b.high)}; }
  static Reg Min(Reg a, Reg b) { return {R::Min(a.low, b.low), R::Min(a.high, b.high)}; }
  static Reg Max(Reg a, Reg b) { return {R::Max(a.low, b.low), R::Max(a.high, b.high)}; }
  static Reg Blend(Reg mask, Reg ifSet, Reg ifClear) {
    return {R::Blend(mask.low, ifSet.low, ifClear.low), R::Blend(mask.high, ifSet.high, ifClear.high)};
  }
  static Reg Add(Reg a, Reg b) { return {R::Add(a.low, b.low), R::Add(a.high, b.high)}; }
  static Reg Sub(Reg a, Reg b) { return {R::Sub(a.low, b.low), R::Sub(a.high, b.high)}; }
  static Reg And(Reg a, Reg b) { return {R::And(a.low, b.low), R::And(a.high, b.high)}; }
  static Reg Xor(Reg a, Reg b) { return {R::Xor(a.low, b.low), R::Xor(a.high, b.high)}; }
  static Reg Average(Reg a, Reg b) { return {R::Average(a.low, b.low), R::Average(a.high, b.high)}; }
  static Reg ShiftIn(Reg y, Reg last) { return {R::ShiftIn(y.low, last.high), R::ShiftIn(y.high, y.low)}; }
  static Reg LaneMask(uint64_t bits) {
    return {R::LaneMask(static_cast<uint32_t>(bits)), R::LaneMask(static_cast<uint32_t>(bits >> R::kLanes))};
  }
};

// The rules on the masks of a block of kLanes lanes (one bit a lane, lane 0 the lowest), shared by
// the kernels of every width.
template <int kLanes>
struct UnitMasks {
  using Mask = uint64_t;
  static constexpr Mask kAll = kLanes == 64 ? ~Mask{0} : (Mask{1} << kLanes) - 1;
  static constexpr Mask kLast = Mask{1} << (kLanes - 1);

  static Mask Below(int n) { return n >= 64 ? ~Mask{0} : (Mask{1} << n) - 1; }
  static int FirstLane(Mask m) { return __builtin_ctzll(m); }

  // Ends a kernel's run at s.p (a block start), where `carried` of the block's lane 0 says that the
  // block before ended with the first byte of a unit: the kernel gives that byte back, and the
  // `carriedOut` bytes it wrote for it, so that the byte loop takes the whole unit.
  static void GiveBack(Scan& s, Mask carried, int carriedOut) {
    if (carried == 0) return;
    s.p -= 1;
    s.o -= carriedOut;
  }

  // Runs a kernel on a copy of the scan in locals: the bytes it writes could otherwise alias the
  // scan, whose pointers would then be stored and loaded again around every byte.
  template <void (&kKernel)(Scan&)>
  static void InLocals(Scan& scan) {
    Scan s = scan;
    kKernel(s);
    scan = s;
  }
};

template <class V>
struct BlockKernels : UnitMasks<V::kLanes> {
  using Reg = typename V::Reg;
  using Part = typename V::Part;
  using Units = UnitMasks<V::kLanes>;
  using Mask = typename Units::Mask;
  using Units::Below, Units::FirstLane, Units::GiveBack, Units::kAll, Units::kLast;
  static constexpr int kLanes = V::kLanes;
  static constexpr int kPartLanes = Part::kLanes;
  // A block reads its lanes and the byte after them; the span stores of Emit read up to
  // 2 kLanes bytes from the block's start.
  static constexpr ptrdiff_t kInputNeeded = 2 * kLanes;
  static constexpr Mask kPartAll = (Mask{1} << kPartLanes) - 1;  // the lanes of the low register

  static Mask Eq(Reg x, uint8_t c) { return V::Bits(V::EqLanes(x, c)); }
  static Mask In(Reg x, ByteRange r) { return V::Bits(V::InRangeLanes(x, r)); }

  // Writes the first `length` lanes of y at s.o without the lanes in `drops` and with `value`
  // before each lane in `inserts`, one register after the other. Stores up to 3 kLanes bytes.
  // Inlined: a call for each block costs a fifth of the kanji passes.
  __attribute__((always_inline)) static void Emit(Scan& s, Reg y, const uint8_t* input, int length, Mask drops,
                                                  Mask inserts, uint8_t value) {
    EmitPart(s, y.low, input, length < kPartLanes ? length : kPartLanes, static_cast<uint32_t>(drops & kPartAll),
             static_cast<uint32_t>(inserts & kPartAll), value);
    if (length > kPartLanes) {
      EmitPart(s, y.high, input != nullptr ? input + kPartLanes : nullptr, length - kPartLanes,
               static_cast<uint32_t>(drops >> kPartLanes), static_cast<uint32_t>(inserts >> kPartLanes), value);
    }
  }

  // Emit for one register y: y is stored whole, then from each dropped or inserted lane on the
  // lanes after it again, each store overwritten by the next. No store is read back. The first
  // step is taken with no event too, at the end of the lanes: no branch on how many there are.
  // input: the register's bytes when y is them unchanged (its later lanes are then loaded
  // again), else null.
  __attribute__((always_inline)) static void EmitPart(Scan& s, typename Part::Reg y, const uint8_t* input, int length,
                                                      uint32_t drops, uint32_t inserts, uint8_t value) {
    Part::Store(s.o, y);
    uint32_t events = drops | inserts;
    int start = 0;  // the first lane of y not yet written
    do {
      const int k = events != 0 ? __builtin_ctz(events) : length;
      s.o += k - start;
      *s.o = value;  // kept for an insert, else written over by the store below
      s.o += (uint64_t{inserts} >> k) & 1;
      start = k + static_cast<int>((uint64_t{drops} >> k) & 1);
      Part::Store(s.o, input != nullptr ? Part::Load(input + start) : Part::ShiftDownBy(y, start));
      events &= events - 1;
    } while (events != 0);
    s.o += length - start;
  }

  // 1 in the last lane when the byte after the block is c.
  static Mask NextIs(const Scan& s, uint8_t c) { return s.p[kLanes] == c ? kLast : 0; }

  // Line ends to CR LF: a lone LF gets a CR before it, a lone CR an LF after it.
  __attribute__((always_inline)) static void ToCrLf(Scan& s) {
    Mask afterCr = 0;  // lane 0 is the LF of a CR LF that the block before began
    for (; s.end - s.p >= kInputNeeded; s.p += kLanes) {
      const Reg x = V::Load(s.p);
      const Mask lf = Eq(x, kLf), cr = Eq(x, kCr), stops = Eq(x, kNul);
      const Mask lfAfter = (lf >> 1) | NextIs(s, kLf);
      const int length = stops != 0 ? FirstLane(stops) : kLanes;
      if (length == 0) break;
      const Mask lanes = Below(length);
      const Mask loneLf = lf & ~((cr << 1) | afterCr) & lanes, loneCr = cr & ~lfAfter & lanes;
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
      const Mask lf = Eq(x, kLf), cr = Eq(x, kCr), stops = Eq(x, kNul);
      const int length = stops != 0 ? FirstLane(stops) : kLanes;
      const Mask lanes = Below(length);
      const Mask crLf = cr & ((lf >> 1) | NextIs(s, kLf)) & lanes, loneCr = cr & lanes & ~crLf;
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
    Mask trailFirst = 0, kanaFirst = 0, afterCr = 0;
    Reg last = V::Splat(0), leadsBefore = V::Splat(0);  // the block before and the lanes of its leads
    for (; s.end - s.p >= kInputNeeded; s.p += kLanes) {
      const Reg x = V::Load(s.p);
      const Mask pair = In(x, kEucPairByte), lfAny = Eq(x, kLf), ss2 = Eq(x, kSingleShift2);
      const Mask printable = In(x, kPrintable);
      const Mask kana = ((ss2 << 1) | kanaFirst) & kAll;  // the byte after SS2, taken as it comes
      const Mask leads = text::LeadsOfRuns(pair & ~kana & ~trailFirst);
      const Mask pairAfter = (pair >> 1) | (kEucPairByte.Holds(s.p[kLanes]) ? kLast : 0);
      // Lead: ((E1 + 1) div 2) + 0x30, or + 0x70 from 0xDF: the average of E1 and 0x60, or 0xE0.
      // Trail: by the parity of the lead.
      const Reg lead = V::Average(x, V::Xor(V::Splat(0x60), V::And(V::AtLeast(x, 0xDF), V::Splat(0x80))));
      const Reg oddLead = V::Equal(V::And(V::ShiftIn(x, last), V::Splat(1)), V::Splat(1));
      const Reg oddTrail = V::Sub(V::Sub(x, V::Splat(0x61)), V::AtLeast(x, 0xE0));
      const Reg trail = V::Blend(oddLead, oddTrail, V::Sub(x, V::Splat(0x02)));
      const Reg leadLanes = V::LaneMask(leads), trailLanes = V::ShiftIn(leadLanes, leadsBefore);
      // The byte loop takes a lead whose trail is no pair byte, and SS2 SS2.
      Mask stops = (leads & ~pairAfter) | (ss2 & ((ss2 >> 1) | kana));
      Mask drops = ss2, inserts = lfAny & ~kana;  // SS2 out, a CR before each LF
      Mask crLfNext = 0;
      Reg plain = x;
      if ((pair | lfAny | printable | ss2) != kAll || afterCr != 0) {
        // Besides pairs, katakana, ASCII and LFs: CRs, NULs and bytes of no class.
        const Mask trails = ((leads << 1) | trailFirst) & kAll;
        const Mask single = ~(kana | trails | leads) & kAll;
        const Mask lf = lfAny & single, cr = Eq(x, kCr) & single;
        const Mask lfAfter = (lf >> 1) | NextIs(s, kLf);
        stops |= Eq(x, kNul);
        const Mask loneCr = cr & ~lfAfter;
        // Dropped: SS2 (before its katakana byte) and the bytes of no class; a lone CR becomes CR LF
        // as an LF with a CR before it.
        drops = ~((printable & single) | lf | cr | leads | trails | kana);
        inserts = (lf & ~((cr << 1) | afterCr)) | loneCr;
        if (loneCr != 0) plain = V::Blend(V::LaneMask(loneCr), V::Splat(kLf), x);
        crLfNext = (cr & lfAfter) >> (kLanes - 1);
      }
      const int length = stops != 0 ? FirstLane(stops) : kLanes;
      if (length == 0) break;
      const Mask lanes = Below(length);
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
    Mask trailFirst = 0;            // lane 0 is the trail of a lead the block before ended with
    Reg leadsBefore = V::Splat(0);  // the lanes of the leads of the block before
    for (; s.end - s.p >= kInputNeeded; s.p += kLanes) {
      const Reg x = V::Load(s.p);
      const Reg after = V::Load(s.p + 1);
      const Mask leads = text::LeadsOfRuns(In(V::Xor(x, V::Splat(kSjisLeadFlip)), kSjisLeadFlipped) & ~trailFirst);
      const Mask trails = ((leads << 1) | trailFirst) & kAll;
      const Mask single = ~(leads | trails) & kAll;
      const Mask nul = Eq(x, kNul);
      const Mask stops = nul | (leads & ((nul >> 1) | NextIs(s, kNul)));  // the byte loop takes a NUL trail
      const int length = stops != 0 ? FirstLane(stops) : kLanes;
      if (length == 0) break;
      const Mask lanes = Below(length);
      const Mask lf = Eq(x, kLf), cr = Eq(x, kCr) & single, kana = In(x, kSjisKana) & single;
      // A single byte from 0x80 is a katakana byte, 0x80 or 0xF0-0xFF; those and the control
      // bytes but CR and LF are dropped, and the CR of CR LF.
      const Mask dropped = ((In(x, kControl) & ~(lf | cr)) | (V::Bits(x) & ~kana)) & single;
      const Mask crLf = cr & ((lf >> 1) | NextIs(s, kLf)), loneCr = cr & ~crLf;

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

  static constexpr PassKernels Table(const char* name) {
    return {name, Units::template InLocals<ToCrLf>, Units::template InLocals<ToLf>, Units::template InLocals<EucToSjis>,
            Units::template InLocals<SjisToEuc>};
  }
};
