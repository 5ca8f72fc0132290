#pragma once
// The bandwidth the passes are measured against: memcpy of 64 MiB into another 64 MiB in this
// process, median of seven runs, measured once. A MemcpyRatio beside a benchmark's loop adds the
// counter x_memcpy: the loop's bytes per second as a share of it (0.5: half of memcpy's bandwidth).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace wrenna::bench {

inline double MemcpyBytesPerSecond() {
  static const double bandwidth = [] {
    constexpr size_t kSize = 64u << 20;
    std::vector<char> from(kSize, 'a'), to(kSize, 'b');
    std::vector<double> seconds;
    for (int run = 0; run < 7; ++run) {
      const auto start = std::chrono::steady_clock::now();
      std::memcpy(to.data(), from.data(), kSize);
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
      seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      from[run] = to[kSize - 1 - run];
    }
    std::sort(seconds.begin(), seconds.end());
    return kSize / seconds[seconds.size() / 2];
  }();
  return bandwidth;
}

// Times the benchmark's loop from its construction to Set, which adds x_memcpy for `bytes` bytes
// handled in all iterations.
class MemcpyRatio {
 public:
  explicit MemcpyRatio(benchmark::State& state) : state_(state) {
    MemcpyBytesPerSecond();
    start_ = Now();
  }
  void Set(double bytes) {
    const double seconds = std::chrono::duration<double>(Now() - start_).count();
    state_.counters["x_memcpy"] = bytes / seconds / MemcpyBytesPerSecond();
  }

 private:
  static std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
  benchmark::State& state_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace wrenna::bench
