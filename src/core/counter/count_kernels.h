#pragma once
// Inside the manuscript count: the byte classes, the 64-byte blocks, and the block kernels that
// take whole blocks at once. Step (count.cpp) is the one rule for a byte; a kernel only ever takes
// a block whole as Step would, and leaves every block where a byte faces the kinsoku test in a way
// it does not know.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/counter/count.h"

namespace wrenna::counter {

// Byte classes of the scan; NUL never reaches it (Feed stops at the terminator).
enum : uint8_t {
  kCell = 1,   // takes one cell
  kLead = 2,   // first byte of a two-byte character: the next byte is skipped
  kKana = 4,   // half-width katakana
  kBreak = 8,  // CR or LF
};

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (int b = 0x20; b <= 0x7F; ++b) classes[b] = kCell;
  for (int b = 0xA0; b <= 0xDD; ++b) classes[b] = kCell | kKana;
  for (int b = 0x81; b <= 0x9F; ++b) classes[b] = kCell | kLead;
  for (int b = 0xE0; b <= 0xEF; ++b) classes[b] = kCell | kLead;
  classes['\r'] = kBreak;
  classes['\n'] = kBreak;
  return classes;
}

inline constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

// A block of 64 bytes as bit masks, bit i for byte i.
inline constexpr int kBlock = 64;
struct BlockMasks {
  uint64_t lead;  // 0x81-0x9F, 0xE0-0xEF
  uint64_t cell;  // bytes that take a cell when examined
  uint64_t kana;  // 0xA0-0xDD
  uint64_t line;  // CR and LF
  uint64_t cr;    // CR
};

// Feed searches the text for its NUL this far ahead of the kernels, which ask for the bytes from
// memory that far ahead of the block they count, so that the search finds them in the cache.
inline constexpr size_t kNulWindow = 8192;

// Counts whole blocks from p on while a byte beyond the block lies before end (no NUL before
// end), and returns where it stopped: near end, or at a block it leaves to Step (a byte there
// faces the kinsoku test and hangs, or has no cell).
using CountKernel = const uint8_t* (*)(CountTally& t, const KinsokuPairs& pairs, const uint8_t* p, const uint8_t* end);

// The kernels of each width; null when this build has none.
CountKernel Sse2CountKernel();
CountKernel Avx2CountKernel();

}  // namespace wrenna::counter
