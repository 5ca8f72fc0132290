#pragma once
// The bandwidth the passes are measured against: memcpy of 64 MiB into another 64 MiB in this
// process, timed once after each iteration of a benchmark's loop (outside the benchmark's own
// timer), so that the baseline sees what the loop saw: this machine's memcpy moves by a third from
// minute to minute. A MemcpyRatio beside a benchmark's loop adds the counter x_memcpy: the median
// iteration's bytes per second as a share of the median memcpy's (0.5: half of memcpy's bandwidth).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace wrenna::bench {

constexpr size_t kMemcpySize = 64u << 20;

// The seconds of one memcpy of kMemcpySize bytes; the buffers are made once.
inline double TimeMemcpy() {
  static std::vector<char> from(kMemcpySize, 'a'), to(kMemcpySize, 'b');
  const auto start = std::chrono::steady_clock::now();
  std::memcpy(to.data(), from.data(), kMemcpySize);
  benchmark::DoNotOptimize(to.data());
  benchmark::ClobberMemory();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  from[0] = to[kMemcpySize - 1];
  return seconds;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Times each iteration of the benchmark's loop, from its construction or the last Lap to the
// next Lap (called at the end of each iteration), and a memcpy after each; Set adds x_memcpy.
class MemcpyRatio {
 public:
  explicit MemcpyRatio(benchmark::State& state) : state_(state) {
    TimeMemcpy();  // the buffers made and touched before the first lap
    mark_ = Now();
  }
  void Lap() {
    iterationSeconds_.push_back(std::chrono::duration<double>(Now() - mark_).count());
    state_.PauseTiming();
    memcpySeconds_.push_back(TimeMemcpy());
    state_.ResumeTiming();
    mark_ = Now();
  }
  // `bytes`: the bytes handled in all iterations.
  void Set(double bytes) {
    if (iterationSeconds_.empty()) return;
    const double perIteration = bytes / static_cast<double>(iterationSeconds_.size());
    state_.counters["x_memcpy"] = (perIteration / Median(iterationSeconds_)) / (kMemcpySize / Median(memcpySeconds_));
  }

 private:
  static std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
  benchmark::State& state_;
  std::vector<double> iterationSeconds_, memcpySeconds_;
  std::chrono::steady_clock::time_point mark_;
};

}  // namespace wrenna::bench
