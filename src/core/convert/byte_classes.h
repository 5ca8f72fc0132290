#pragma once
// The byte classes of the conversion passes, named once for the byte loop and the block kernels.
#include <cstdint>

#include "core/text/sjis.h"

namespace wrenna::convert {

using text::ByteRange;

constexpr uint8_t kNul = 0x00;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kSingleShift2 = 0x8E;  // EUC-JP: a half-width katakana byte follows

constexpr ByteRange kControl{0x00, 0x1F};      // the control bytes, NUL, LF and CR among them
constexpr ByteRange kPrintable{0x20, 0x7F};    // ASCII from the space to DEL: copied by every pass
constexpr ByteRange kEucPairByte{0xA1, 0xFE};  // either byte of an EUC-JP two-byte character
constexpr ByteRange kSjisKana{0xA0, 0xDF};     // a half-width katakana byte in Shift_JIS
// The Shift_JIS lead bytes the kanji code pass converts: text::IsJisX0208LeadByte.
constexpr ByteRange kSjisLeadLow = text::kLeadLow;
constexpr ByteRange kSjisLeadHigh = text::kJisX0208LeadHigh;
// With bit 5 flipped, the two ranges of those lead bytes are the one range 0xA1-0xCF.
constexpr uint8_t kSjisLeadFlip = 0x20;
constexpr ByteRange kSjisLeadFlipped{0xA1, 0xCF};
static_assert((kSjisLeadLow.lo ^ kSjisLeadFlip) == kSjisLeadFlipped.lo &&
              (kSjisLeadLow.hi ^ kSjisLeadFlip) + 1 == (kSjisLeadHigh.lo ^ kSjisLeadFlip) &&
              (kSjisLeadHigh.hi ^ kSjisLeadFlip) == kSjisLeadFlipped.hi);

}  // namespace wrenna::convert
