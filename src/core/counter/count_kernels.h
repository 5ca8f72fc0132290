#pragma once
// Inside the manuscript count: the byte classes, the 64-byte blocks, and the block kernels that
// take whole blocks at once. Step (count.cpp) is the one rule for a byte; a kernel only ever takes
// a block whole as Step would, and leaves every block where a byte faces the kinsoku test in a way
// it does not know.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/counter/count.h"
#include "core/text/sjis.h"

namespace wrenna::counter {

// Byte classes of the scan; NUL never reaches it (Feed stops at the terminator).
enum : uint8_t {
  kCell = 1,      // takes one cell
  kLead = 2,      // first byte of a two-byte character: the next byte is skipped
  kKana = 4,      // half-width katakana
  kBreak = 8,     // CR or LF
  kSuspect = 16,  // no cell or begins a kinsoku pair, and no line end: added per count by a kernel
};

// The byte ranges of the classes, as the table and the block classifiers test them.
inline constexpr text::ByteRange kOneCell{0x20, 0x7F};                 // ASCII from the space to DEL
inline constexpr text::ByteRange kHalfKana{0xA0, 0xDD};                // counted as half-width katakana
inline constexpr text::ByteRange kLeadLow = text::kLeadLow;            // text::IsJisX0208LeadByte's
inline constexpr text::ByteRange kLeadHigh = text::kJisX0208LeadHigh;  // two ranges

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  const auto mark = [&classes](text::ByteRange range, uint8_t byteClass) {
    for (int b = range.lo; b <= range.hi; ++b) classes[b] = byteClass;
  };
  mark(kOneCell, kCell);
  mark(kHalfKana, kCell | kKana);
  mark(kLeadLow, kCell | kLead);
  mark(kLeadHigh, kCell | kLead);
  classes['\r'] = kBreak;
  classes['\n'] = kBreak;
  return classes;
}

inline constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

// A block of 64 bytes as bit masks, bit i for byte i.
inline constexpr int kBlock = 64;
struct BlockMasks {
  uint64_t lead;          // 0x81-0x9F, 0xE0-0xEF
  uint64_t cell;          // bytes that take a cell when examined
  uint64_t kana;          // 0xA0-0xDD
  uint64_t lf;            // LF
  uint64_t cr;            // CR
  uint64_t suspects = 0;  // kSuspect bytes, where the kernel's Ops tell them (never a line end)
};

// Feed searches the text for its NUL this far ahead of the kernels, which ask for the bytes from
// memory that far ahead of the block they count, so that the search finds them in the cache.
inline constexpr size_t kNulWindow = 8192;
// The most blocks a kernel takes in one call (more than a window of the NUL search holds).
inline constexpr int kKernelBlocks = 256;
static_assert(kNulWindow + kBlock < static_cast<size_t>(kKernelBlocks) * kBlock, "a window in one call");

// Counts whole blocks from p on while a byte beyond the block lies before end (no NUL before
// end), at most kKernelBlocks blocks' bytes, and returns where it stopped: near end, after those
// bytes, or at a block it leaves to Step (a byte there faces the kinsoku test and has no cell). A
// byte that hangs ends its block early: the next one begins right after it.
using CountKernel = const uint8_t* (*)(CountTally& t, const KinsokuPairs& pairs, const uint8_t* p, const uint8_t* end);

// The kernels of each width; null when this build has none.
CountKernel Sse2CountKernel();
CountKernel Avx2CountKernel();
CountKernel Avx512CountKernel();

}  // namespace wrenna::counter
