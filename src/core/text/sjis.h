#pragma once
// Shift_JIS (code page 932) character boundaries, as pure functions over bytes.
//
// A byte 0x81-0x9F or 0xE0-0xFC is a lead byte (code page 932's: the JIS X 0208 rows up to 0xEF,
// then user-defined and vendor rows). A lead byte followed by a trail byte
// (0x40-0x7E or 0x80-0xFC) forms one two-byte character; a lead byte followed by anything
// else (CR, LF, NUL, the end of the text, another byte below 0x40, 0x7F or 0xFD-0xFF) is a
// character of its own. Every other byte is a one-byte character. Since CR and LF are never
// trail bytes, every line start is a character start.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wrenna::text {

// The byte values lo..hi, for the tests by range that scalar and vector code share.
struct ByteRange {
  uint8_t lo, hi;
  constexpr bool Holds(uint8_t b) const { return b >= lo && b <= hi; }
};

constexpr ByteRange kLeadLow{0x81, 0x9F};           // the lead bytes below the half-width katakana
constexpr ByteRange kLeadHigh{0xE0, 0xFC};          // the lead bytes above them, in code page 932
constexpr ByteRange kJisX0208LeadHigh{0xE0, 0xEF};  // those of JIS X 0208 rows 63-94

// A lead byte of code page 932: what the text component keeps together with its trail byte.
constexpr bool IsLeadByte(uint8_t b) { return kLeadLow.Holds(b) || kLeadHigh.Holds(b); }
// A lead byte of a JIS X 0208 row (0x81-0x9F, 0xE0-0xEF): the characters that have an EUC-JP form
// and that the manuscript count takes as two-byte characters. 0xF0-0xFC lead the user-defined
// and vendor rows of code page 932, which neither the kanji code passes nor the count know.
constexpr bool IsJisX0208LeadByte(uint8_t b) { return kLeadLow.Holds(b) || kJisX0208LeadHigh.Holds(b); }
constexpr bool IsTrailByte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// Length (1 or 2) of the character that starts at pos; pos < length.
size_t CharLengthAt(const char* bytes, size_t length, size_t pos);

// The start of the character that holds pos, found by walking from from, a known character
// start at or before pos (a line start will do). pos == length gives length. Only the run of
// lead-range bytes just before pos is walked: a byte that cannot lead ends its character.
size_t CharStartAtOrBefore(const char* bytes, size_t length, size_t from, size_t pos);

// What fits at a limit: the longest prefix of bytes, at most room bytes, that ends on a
// character boundary of bytes itself and does not split a CR LF pair. The one rule for every
// cut at a limit (the text buffer, Replace, Replace All, the printed line).
size_t FitPrefix(std::string_view bytes, size_t room);

// A fresh start is the place right after an LF whose byte before is below 0x80. Neither byte can
// lead a two-byte character in Shift_JIS or EUC-JP, so the LF is read as a unit of its own and
// ends a line (or completes the CR LF before it), and nothing is carried past it: each conversion
// pass, and the manuscript count, begun afresh there goes on exactly as one run over the whole
// text does. The first fresh start p with from <= p <= length, or kNoFreshStart.
inline constexpr size_t kNoFreshStart = static_cast<size_t>(-1);
size_t FindFreshStart(const char* bytes, size_t length, size_t from);

// Runs of bytes that could lead (leadable, bit i for byte i of up to 64 bytes), byte 0 starting a
// character: in each run the bytes at an even distance from its start lead, and each skips the
// byte after it. One subtraction goes through each run: with the odd bits set below the run and
// flipped after, what it leaves holds the run's leads at its own bits and the bytes they skip at
// the others. A borrow out of the last byte is lost.
constexpr uint64_t RunsLeadsAndSkipped(uint64_t leadable) {
  constexpr uint64_t kOdd = 0xAAAAAAAAAAAAAAAAu;
  return (((leadable << 1) | kOdd) - leadable) ^ kOdd;
}
// The lead bytes of the runs of leadable bytes.
constexpr uint64_t LeadsOfRuns(uint64_t leadable) { return RunsLeadsAndSkipped(leadable) & leadable; }
// The bytes the leads of the runs skip (LeadsOfRuns moved up one byte, the last one's lost).
constexpr uint64_t SkippedInRuns(uint64_t leadable) { return RunsLeadsAndSkipped(leadable) ^ leadable; }

}  // namespace wrenna::text
