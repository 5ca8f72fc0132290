#pragma once
// Reads the values a fuzz target needs from the front of its input; what is left is the payload.
// Every read past the end gives zeros, so any input decodes to some case.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace wrenna::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

  // The next byte, or 0 past the end.
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  bool Bool() { return (Byte() & 1) != 0; }
  // The next four bytes as a little-endian signed value.
  int32_t Int32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }
  // A value in [0, bound] (bound + 1 > 0), from two bytes.
  size_t Below(size_t bound) {
    const size_t v = static_cast<size_t>(Byte()) | static_cast<size_t>(Byte()) << 8;
    return v % (bound + 1);
  }
  // The next count bytes (fewer at the end).
  std::string Bytes(size_t count) {
    const size_t n = count < Left() ? count : Left();
    std::string s(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return s;
  }
  // A length byte, then that many bytes.
  std::string Counted() { return Bytes(Byte()); }
  // Every byte not read yet.
  std::string Rest() { return Bytes(Left()); }
  size_t Left() const { return static_cast<size_t>(end_ - p_); }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// The bytes up to their first NUL in a block that ends right at its terminator, so that a look
// past the terminator is caught; `claimed` is a length that covers every input byte all the same.
struct TerminatedText {
  explicit TerminatedText(const std::string& bytes)
      : length(std::min(bytes.find('\0'), bytes.size())),
        claimed(std::max(length, bytes.size())),
        block(new char[length + 1]) {
    std::memcpy(block.get(), bytes.data(), length);
    block[length] = '\0';
  }
  const char* get() const { return block.get(); }
  char operator[](size_t i) const { return block[i]; }

  size_t length;   // bytes before the terminator
  size_t claimed;  // at least length: every input byte
  std::unique_ptr<char[]> block;
};

// A small deterministic generator for choices that should not use up input bytes (piece sizes).
class Dice {
 public:
  explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  // A value in [1, most].
  size_t Piece(size_t most) { return 1 + Next() % most; }

 private:
  uint32_t state_;
};

// Stops the run when a property fails, with the failed condition on stderr.
#define FUZZ_CHECK(condition)                                                         \
  do {                                                                                \
    if (!(condition)) {                                                               \
      __builtin_printf("check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)

}  // namespace wrenna::fuzz
