/*
 * Passes blocks round a ring from one filling thread to one emptying thread, with a single mutex
 * over the indices and flags. The producer repeats Acquire and Publish, then calls Close. The
 * consumer repeats Next and Release, or gives up with Stop.
 */
#include "cli/block_relay.h"

BlockRelay::BlockRelay(size_t capacity, int blocks) : slots_(static_cast<size_t>(blocks)) {
  for (Slot& slot : slots_) slot.bytes.reset(new uint8_t[capacity]);
}

uint8_t* BlockRelay::Acquire() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return stopped_ || !slots_[produceAt_].filled; });
  return stopped_ ? nullptr : slots_[produceAt_].bytes.get();
}

void BlockRelay::Publish(size_t length) {
  Change([this, length] {
    slots_[produceAt_].length = length;
    slots_[produceAt_].filled = true;
    produceAt_ = After(produceAt_);
  });
}

void BlockRelay::Close() {
  Change([this] { closed_ = true; });
}

bool BlockRelay::Next(const uint8_t*& data, size_t& length) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return closed_ || slots_[consumeAt_].filled; });
  // Tests the slot rather than closed_, so blocks published before Close are still delivered.
  if (!slots_[consumeAt_].filled) return false;
  data = slots_[consumeAt_].bytes.get();
  length = slots_[consumeAt_].length;
  return true;
}

void BlockRelay::Release() {
  Change([this] {
    slots_[consumeAt_].filled = false;
    consumeAt_ = After(consumeAt_);
  });
}

void BlockRelay::Stop() {
  Change([this] { stopped_ = true; });
}
