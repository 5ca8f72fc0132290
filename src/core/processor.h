#pragma once
// What the processor has, for choosing among kernels compiled for wider instruction sets.

namespace wrenna {

// Every extension the *_avx2.cpp files are compiled for (CMakeLists.txt), which their compiler may
// use anywhere in them; LZCNT, which not every compiler can ask for here, came with every processor
// that has AVX2.
inline bool ProcessorHasAvx2Set() {
#if defined(__GNUC__) && defined(__x86_64__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
         __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

// Every extension the *_avx512.cpp files are compiled for (CMakeLists.txt), which their compiler
// may use anywhere in them; LZCNT, which not every compiler can ask for here, came with every
// processor that has AVX2. The compiler's check reads XCR0 for the mask and upper register states.
inline bool ProcessorHasAvx512Set() {
#if defined(__GNUC__) && defined(__x86_64__)
  return ProcessorHasAvx2Set() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
         __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("avx512bitalg") &&
         __builtin_cpu_supports("avx512vpopcntdq");
#else
  return false;
#endif
}

}  // namespace wrenna
