/*
 * Keeps one shared pointer to the kernel table in use, filled on first use or by an explicit
 * switch; Feed reads it once per piece, so a switch takes effect from the next piece.
 */
#include "core/convert/pass_kernels.h"

#include <initializer_list>

#include "core/processor.h"

namespace wrenna::convert {
namespace {

constexpr PassKernels kScalar = {"scalar", nullptr, nullptr, nullptr, nullptr};

const PassKernels* Available(KernelChoice choice) {
  switch (choice) {
    case KernelChoice::kScalar: return &kScalar;
    case KernelChoice::kSse2: return Sse2Kernels();
    // Compiled-in kernels are not enough: the processor must have the instructions too, or the
    // width counts as unavailable.
    case KernelChoice::kAvx2: return ProcessorHasAvx2Set() ? Avx2Kernels() : nullptr;
    case KernelChoice::kAvx512: return ProcessorHasAvx512Set() ? Avx512Kernels() : nullptr;
  }
  return nullptr;
}

const PassKernels* Best() {
  // Widest first, because the first non-null table wins.
  for (KernelChoice choice : {KernelChoice::kAvx512, KernelChoice::kAvx2, KernelChoice::kSse2}) {
    if (const PassKernels* kernels = Available(choice)) return kernels;
  }
  return &kScalar;
}

const PassKernels* g_active = nullptr;  // chosen on first use; then never null

}  // namespace

const PassKernels& ActiveKernels() {
  if (g_active == nullptr) g_active = Best();
  return *g_active;
}

bool UseKernels(KernelChoice choice) {
  const PassKernels* kernels = Available(choice);
  if (kernels == nullptr) return false;
  // Reached only with a non-null table, which ActiveKernels relies on when it dereferences.
  g_active = kernels;
  return true;
}

void UseBestKernels() { g_active = Best(); }

}  // namespace wrenna::convert
