#pragma once
// A large regular file cut into sections that two threads convert or count at once, each section
// read, worked on and its result taken by one thread, so that what it produced is still in that
// processor's cache when it is written. Every section but the first begins at a fresh start
// (text::FindFreshStart), where a pass or a count begun afresh goes on as one run from the file's
// beginning would, so the sections' results taken in order are the whole file's. POSIX systems
// only; elsewhere every file is read in one run (InputPieces).
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class FileSections {
 public:
  // Bytes of the file a section is planned to hold, which are also the most that is mapped or
  // read at once: from the smallest size up to the largest while the file still has 16 sections
  // of the larger size. Larger sections cost fewer mappings, writes and turns (measured, 64 MiB
  // went from 1.6-1.7x the time of cat to 1.3-1.4x, 512 MiB from 1.3-1.4x to 0.9-1.1x, with 2 MiB
  // for 512 KiB; 4 MiB was far slower again); smaller ones keep both threads busy on a file of a
  // few MiB.
  static constexpr uint64_t kSmallestSection = 512 * 1024, kLargestSection = 2 * 1024 * 1024;
  static constexpr uint64_t SectionSizeFor(uint64_t bytes) {
    uint64_t size = kSmallestSection;
    while (size < kLargestSection && bytes / (2 * size) >= 16) size *= 2;
    return size;
  }

  // The sections of the regular file open as `stream` (nothing read from it yet through its
  // buffer), from where it stands; null when it is no regular file, holds no more than the
  // smallest section's bytes, or on Windows: such input is read in one run.
  static std::unique_ptr<FileSections> Of(std::FILE* stream);
  ~FileSections();  // leaves the stream placed after what was read (Consumed)
  FileSections(const FileSections&) = delete;
  FileSections& operator=(const FileSections&) = delete;

  // Planned sections; the last one reads on to the file's end.
  size_t count() const { return count_; }
  // The bytes each section is planned to hold (SectionSizeFor the bytes to read).
  size_t sectionSize() const { return static_cast<size_t>(sectionSize_); }
  // The file offset reading began at.
  uint64_t start() const { return start_; }

  // take(data, length, readTo): one piece of a section, readTo being the file offset after it;
  // false when no more of the section is wanted.
  using TakePiece = std::function<bool(const uint8_t* data, size_t length, uint64_t readTo)>;
  // Hands section k to take piece by piece (at most sectionSize() bytes each): its bytes from the
  // first fresh start within its planned bytes up to the next section's (none when there is no
  // such start: the section before takes them), the last section's on to wherever the file ends
  // then. False, errno set, when a read failed. A file cut shorter meanwhile ends the program with
  // a message.
  bool ReadSection(size_t k, std::vector<uint8_t>& buffer, const TakePiece& take) const;

  // Whether the file held bytes after file offset `at` when it was planned.
  bool HasBytesAfter(uint64_t at) const { return at < size_; }
  // Records that reading ended at file offset `at`: the stream is placed there at the end.
  void Consumed(uint64_t at) { consumed_ = std::max(consumed_, at); }

 private:
  FileSections(int fd, uint64_t start, uint64_t size);
  // The bytes of one section: from begin up to end, or, when toTheEnd, on to wherever the file
  // ends then (it may have grown since it was planned).
  struct Span {
    uint64_t begin = 0, end = 0;
    bool toTheEnd = false;
  };
  // Section k's span; an empty one when no fresh start lies within its planned bytes. False,
  // errno set, when a read failed.
  bool SpanOf(size_t k, Span& span) const;
  // Hands the span to take piece by piece: windows of the file's mapping, with its pages, up to the
  // size the file had when planned; read into buffer beyond that (a file that grew) or where the
  // file cannot be mapped.
  bool ReadSpan(const Span& span, std::vector<uint8_t>& buffer, const TakePiece& take) const;
  // The first fresh start p with from <= p < limit (from >= 2): found = p, or kNone when there is
  // none. False, errno set, when a read failed.
  bool FindFrom(uint64_t from, uint64_t limit, uint64_t& found) const;

  static constexpr uint64_t kNone = ~uint64_t{0};
  int fd_;
  uint64_t start_;        // where reading began
  uint64_t size_;         // the file's size when planned
  uint64_t sectionSize_;  // SectionSizeFor(size_ - start_)
  size_t count_;          // (size_ - start_) / sectionSize_ rounded up, at least 2
  uint64_t consumed_;     // where the stream is placed at the end
};

// Threads for the sections. Two: one works on a section while the other hands its result on
// (most of all, writes it); measured, a third one gains nothing and often loses, the passes and
// the writes then contending for memory and for the file system.
constexpr int kSectionThreads = 2;

// The order in which the sections' results are taken (written out, or joined to the count):
// section k's turn comes when section k - 1's has ended. The section next in line waits for its
// turn awake for a while, since a thread woken from sleep starts late (tens of microseconds in a
// virtual machine), and every section waits for the one before it.
class SectionTurns {
 public:
  // Waits for section k's turn; false once the turns were stopped (the caller then stops too).
  bool WaitFor(size_t k) {
    for (int spins = 0; spins < kSpins; ++spins) {
      const size_t turn = turn_.load(std::memory_order_acquire);
      if (stopped_.load(std::memory_order_acquire)) return false;
      if (turn == k) return true;
      if (turn + 1 != k) break;  // not next in line: sleep
      std::this_thread::yield();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    ++sleepers_;
    changed_.wait(lock, [this, k] { return stopped_ || turn_ == k; });
    --sleepers_;
    return !stopped_;
  }
  // Ends the turn of the section that has it: the next one's comes.
  void Pass() {
    Change([this] { turn_.fetch_add(1, std::memory_order_release); });
  }
  // Ends every turn: no section's result is taken any more.
  void Stop() {
    Change([this] { stopped_.store(true, std::memory_order_release); });
  }
  bool stopped() const { return stopped_.load(std::memory_order_acquire); }

 private:
  static constexpr int kSpins = 5000;  // looks at the turn before sleeping: a few milliseconds at most

  // Makes a change of the state under the lock, then wakes the sleepers.
  template <typename Step>
  void Change(Step step) {
    bool sleeping;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      step();
      sleeping = sleepers_ > 0;
    }
    if (sleeping) changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<size_t> turn_{0};  // the section whose result is taken now; changed under mutex_
  std::atomic<bool> stopped_{false};
  int sleepers_ = 0;  // threads waiting on changed_, under mutex_
};

// Runs work(k) for every section k, on `threads` threads (section k on thread k % threads, each
// with a copy of work of its own), while work returns true and the turns are not stopped; returns
// when every thread has ended.
template <class Work>
void RunSections(size_t sections, int threads, SectionTurns& turns, Work work) {
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    running.emplace_back([t, threads, sections, &turns, work]() mutable {
      for (size_t k = static_cast<size_t>(t); k < sections && !turns.stopped() && work(k);
           k += static_cast<size_t>(threads)) {
      }
    });
  }
  for (std::thread& thread : running) thread.join();
}
