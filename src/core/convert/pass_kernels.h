#pragma once
// Inside the conversion passes: the block kernels that take the common bytes of each pass many
// at a time, and the switch that chooses them. The byte loop of conversion_pass.cpp is the one
// scalar reference; a kernel only ever converts whole units exactly as it would, and leaves
// every byte it does not handle (a NUL, a malformed unit, the last bytes of a piece) to it.
#include <cstddef>
#include <cstdint>

namespace wrenna::convert {

// The state of a pass as the loops keep it in locals; saved back at the end of each piece.
struct Scan {
  const uint8_t* p;
  const uint8_t* end;
  uint8_t* o;
  bool cr;  // the last byte read was a CR written as a line end
};

// Converts whole units from s.p on and stops at a unit boundary before a byte the byte loop must
// take, or near s.end. Called with s.cr false; leaves it false. Needs the room the pass gives: two
// output bytes for each input byte from s.p to s.end, and two more.
using BlockKernel = void (*)(Scan& s);

struct PassKernels {
  const char* name;
  BlockKernel toCrLf, toLf, eucToSjis, sjisToEuc;  // null: the byte loop alone
};

enum class KernelChoice : uint8_t {
  kScalar,  // no kernels: the byte loop alone, the reference
  kSse2,    // sixteen bytes at a time
  kAvx2,    // thirty-two bytes at a time
  kAvx512,  // sixty-four bytes at a time, with byte compress and expand
};

// Every byte value in every one of kLanes lanes: the kernels' constants, loaded from here so that
// the compiler takes them as operands in memory, not made again from a general register at each
// use (three instructions each time; the kernels have more constants than vector registers).
template <int kLanes>
struct EveryByteInLanes {
  alignas(32) uint8_t lanes[256][kLanes];
};

template <int kLanes>
constexpr EveryByteInLanes<kLanes> MakeEveryByteInLanes() {
  EveryByteInLanes<kLanes> table{};
  for (int b = 0; b < 256; ++b)
    for (int lane = 0; lane < kLanes; ++lane) table.lanes[b][lane] = static_cast<uint8_t>(b);
  return table;
}

template <int kLanes>
inline constexpr EveryByteInLanes<kLanes> kEveryByteInLanes = MakeEveryByteInLanes<kLanes>();

// The kLanes bytes c of the table. The empty asm hides where they are, so the compiler loads them.
template <int kLanes>
inline const uint8_t* LanesOf(uint8_t c) {
  const EveryByteInLanes<kLanes>* table = &kEveryByteInLanes<kLanes>;
  asm("" : "+r"(table));
  return table->lanes[c];
}

// The kernels the passes use: the widest this processor runs, unless a test chose others.
const PassKernels& ActiveKernels();
// Makes the passes use the given kernels from now on (for tests and benchmarks). False, with
// nothing changed, when this build or processor has no such kernels.
bool UseKernels(KernelChoice choice);
// Back to the widest kernels the processor runs.
void UseBestKernels();

// The kernels of each width; null when this build has none of them.
const PassKernels* Sse2Kernels();
const PassKernels* Avx2Kernels();
const PassKernels* Avx512Kernels();

}  // namespace wrenna::convert
