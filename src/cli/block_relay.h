#pragma once
// A ring of blocks handed between a producing and a consuming thread, so that one thread fills a
// block while the other empties the ones before: the command-line tool reads (or converts) and
// writes (or counts) at the same time, in memory that does not grow with the input.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class BlockRelay {
 public:
  // `blocks` blocks (at least 2) of capacity bytes each; their pages are touched only as they are
  // filled, so room that is never used costs no memory.
  BlockRelay(size_t capacity, int blocks);

  // Producer: a free block of capacity bytes to fill, waiting until the consumer gave one back;
  // null once the consumer stopped.
  uint8_t* Acquire();
  // Producer: hands the block from Acquire over with its first `length` bytes filled.
  void Publish(size_t length);
  // Producer: no block follows.
  void Close();

  // Consumer: the next filled block, waiting for it; false once the producer closed and every
  // block was taken.
  bool Next(const uint8_t*& data, size_t& length);
  // Consumer: gives the block from Next back.
  void Release();
  // Consumer: takes no more blocks (after a failure); the producer's Acquire returns null.
  void Stop();

 private:
  // Makes a change of the state under the lock, then wakes the other side.
  template <typename Step>
  void Change(Step step) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      step();
    }
    changed_.notify_all();
  }

  // The slot that follows slot in the ring.
  int After(int slot) const { return (slot + 1) % static_cast<int>(slots_.size()); }

  struct Slot {
    std::unique_ptr<uint8_t[]> bytes;  // capacity bytes, not cleared
    size_t length = 0;
    bool filled = false;  // published and not yet released
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;  // the ring
  int produceAt_ = 0;        // the slot Acquire gives next
  int consumeAt_ = 0;        // the slot Next gives next
  bool closed_ = false;
  bool stopped_ = false;
};
