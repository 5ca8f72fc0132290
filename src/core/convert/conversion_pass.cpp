// The passes as state machines: a byte loop that is the reference for every rule, with the block
// kernels of pass_kernels.h taking the runs of common bytes; and RunPass, the capped form.
#include "core/convert/conversion_pass.h"

#include <algorithm>
#include <cstring>

#include "core/app/document_limit.h"
#include "core/convert/byte_classes.h"
#include "core/convert/pair_transform.h"
#include "core/convert/pass_kernels.h"

namespace wrenna::convert {
namespace {

// Handles a CR or LF byte already taken from the input: a line end, unless it is the LF of a
// CR LF pair whose line end the CR wrote.
template <bool kCrLf>
inline void LineEndByte(Scan& s, uint8_t b) {
  if (b == kLf && s.cr) {
    s.cr = false;
    return;
  }
  if (kCrLf) *s.o++ = kCr;
  *s.o++ = kLf;
  s.cr = b == kCr;
}

// Runs the block kernel, if there is one, where it may run: not right after a line-end CR.
inline void RunKernel(BlockKernel kernel, Scan& s) {
  if (kernel != nullptr && !s.cr) kernel(s);
}

// Line-break passes: line ends become CR LF (kCrLf) or LF; every other byte is copied.
template <bool kCrLf>
void FeedLineBreaks(Scan& s, bool& ended, BlockKernel kernel) {
  while (s.p < s.end) {
    RunKernel(kernel, s);
    if (s.p == s.end) return;
    const uint8_t b = *s.p++;
    if (b == kLf || b == kCr) {
      LineEndByte<kCrLf>(s, b);
    } else if (b == kNul) {
      ended = true;
      return;
    } else {
      *s.o++ = b;
      s.cr = false;
    }
  }
}

// Takes the second byte of the two-byte unit that `first` begins. False when the unit goes on
// in the next piece (first is then held) or when the second byte is the NUL that ends the pass.
inline bool TakeSecondByte(Scan& s, uint8_t first, uint8_t& pending, bool& ended, uint8_t& second) {
  s.cr = false;
  if (s.p == s.end) {
    pending = first;
    return false;
  }
  second = *s.p++;
  if (second == kNul) {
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
  if (second == kNul) {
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
void FeedEucToSjis(Scan& s, uint8_t& pending, bool& ended, BlockKernel kernel) {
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
    RunKernel(kernel, s);
    if (s.p == s.end) return;
    const uint8_t b = *s.p++;
    if (kEucPairByte.Holds(b)) {
      if (!TakeSecondByte(s, b, pending, ended, next)) return;
      WritePair<EucPairToSjis>(s, b, next);
    } else if (kPrintable.Holds(b)) {
      *s.o++ = b;
      s.cr = false;
    } else if (b == kLf || b == kCr) {
      LineEndByte<true>(s, b);
    } else if (b == kNul) {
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

// Shift_JIS to EUC-JP: pairs by arithmetic (a JIS X 0208 lead byte takes any byte but NUL as its
// trail), katakana bytes behind SS2, line ends to LF, control bytes, 0x80 and 0xF0-0xFF dropped.
void FeedSjisToEuc(Scan& s, uint8_t& pending, bool& ended, BlockKernel kernel) {
  uint8_t held, next;
  if (TakeHeldUnit(s, pending, ended, held, next)) WritePair<SjisPairToEuc>(s, held, next);
  if (ended) return;
  while (s.p < s.end) {
    RunKernel(kernel, s);
    if (s.p == s.end) return;
    const uint8_t b = *s.p++;
    if (text::IsJisX0208LeadByte(b)) {
      if (!TakeSecondByte(s, b, pending, ended, next)) return;
      WritePair<SjisPairToEuc>(s, b, next);
    } else if (kPrintable.Holds(b)) {
      *s.o++ = b;
      s.cr = false;
    } else if (kSjisKana.Holds(b)) {
      s.o[0] = kSingleShift2;
      s.o[1] = b;
      s.o += 2;
      s.cr = false;
    } else if (b == kLf || b == kCr) {
      LineEndByte<false>(s, b);
    } else if (b == kNul) {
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
  const PassKernels& kernels = ActiveKernels();
  Scan s{input, input + length, out, crFlag_};
  switch (kind_) {
    case PassKind::kLineBreaksToCrLf: FeedLineBreaks<true>(s, ended_, kernels.toCrLf); break;
    case PassKind::kLineBreaksToLf: FeedLineBreaks<false>(s, ended_, kernels.toLf); break;
    case PassKind::kEucToSjis: FeedEucToSjis(s, pending_, ended_, kernels.eucToSjis); break;
    case PassKind::kSjisToEuc: FeedSjisToEuc(s, pending_, ended_, kernels.sjisToEuc); break;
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
  return static_cast<int>(std::min<long long>(2 * whole, kDocumentLimit));
}

}  // namespace wrenna::convert
