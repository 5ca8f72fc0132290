#pragma once
// The input of wrenna-cli's commands, in pieces of bounded size, with no copy that is not needed:
// a regular file (on POSIX systems) is read through windows of its mapping, one at a time, and
// anything else (a pipe, a terminal, any file on Windows) is read into blocks by a second thread
// while the caller works on the piece before. Memory stays the same at any input size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>

#include "cli/block_relay.h"

class InputPieces {
 public:
  // Bytes of one piece at most: large enough that a call, a mapping or a hand-over between the
  // two threads costs little per byte, small enough that a piece and its output stay in the cache.
  static constexpr size_t kPieceSize = 512 * 1024;

  // Reads the stream (binary, nothing read from it yet through its buffer) from where it stands.
  // stopAtNul: reading ends after the piece that holds a NUL byte, so that an endless stream of
  // NULs ends too (the commands stop at the first NUL).
  InputPieces(std::FILE* stream, bool stopAtNul);
  ~InputPieces();  // stops reading; the stream stays open, placed after what was read
  InputPieces(const InputPieces&) = delete;
  InputPieces& operator=(const InputPieces&) = delete;

  // The next piece (1 to kPieceSize bytes), valid until the next call; false at the end of the
  // input, after a NUL (stopAtNul), or when a read failed (failed()).
  bool Next(const uint8_t*& data, size_t& length);
  // True when a read failed; errno was that read's error.
  bool failed() const { return failed_; }

 private:
  // Starts the reader thread (input that is not mapped).
  void StartReading();
  bool NextMapped(const uint8_t*& data, size_t& length);
  void Unmap();
  void ReadAll();  // the reader thread's loop

  std::FILE* stream_;
  bool stopAtNul_;
  bool failed_ = false;
  int readError_ = 0;  // errno of the failed read (reader thread), 0 when none
  // A mapped regular file: the window in use and where the next piece starts.
  bool mapped_ = false;
  void* window_ = nullptr;  // null when no window is mapped
  size_t windowSize_ = 0;
  uint64_t position_ = 0;   // file offset of the next piece
  uint64_t size_ = 0;       // the file's size when last looked at
  bool handedOut_ = false;  // a window was mapped
  // Any other input: blocks the reader thread fills; `taken_` while the caller holds one.
  std::unique_ptr<BlockRelay> blocks_;
  std::thread reader_;
  bool taken_ = false;
};
