#pragma once
// The input of wrenna-cli's commands, in pieces of bounded size, with no copy that is not needed:
// a regular file (on POSIX systems) is read through windows of its mapping, which a second thread
// maps (with its pages) ahead of the caller and unmaps behind it, and anything else (a pipe, a
// terminal, any file on Windows) is read into blocks by a second thread while the caller works on
// the piece before. Memory stays the same at any input size.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/block_relay.h"

// Ends the program when the input file became shorter while it was read: a message, and the
// temporary file of a save in progress goes first. Safe in a signal handler. POSIX systems only.
[[noreturn]] void EndOnShorterInput();
// The size of a regular file open as fd, or -1 when fd is anything else. POSIX systems only.
int64_t RegularFileSize(int fd);
// The regular file open as fd, to be read through mappings from where it stands: start, that
// offset, and size; false for anything else and for an empty file (a file of the system whose
// content has no size is read instead). POSIX systems only.
bool MappableFileFrom(int fd, uint64_t& start, uint64_t& size);
// Readies such a file for it: sequential reading advised, and the fault of a mapped page that
// another program cut off meanwhile ends the program (EndOnShorterInput). POSIX systems only.
void ReadyToMap(int fd);
// Gives the pipe open as fd a buffer of 1 MiB where the system allows it, so that the programs on
// its two ends take turns far less often (64 MiB through a pipe here: 200 ms with the default
// 64 KiB, 67 ms with 1 MiB). Does nothing for anything but a pipe, or where pipes keep their size
// (Windows).
void WidenPipe(int fd);

// Bytes of a file mapped with their pages: those from data on, within the pages from base.
struct MappedBytes {
  void* base = nullptr;  // null: none
  size_t size = 0;       // of the pages mapped
  const uint8_t* data = nullptr;
};
// Maps `length` bytes (at least one) of the file open as fd from offset `at`, their pages read in
// at once; false, errno set, when they cannot be mapped. POSIX systems only.
bool MapFileBytes(int fd, uint64_t at, size_t length, MappedBytes& mapped);
// Unmaps what MapFileBytes mapped (nothing, when none) and forgets it.
void UnmapFileBytes(MappedBytes& mapped);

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
  // A window of the mapping of a regular file: the piece from data on.
  struct Window : MappedBytes {
    size_t length = 0;
    uint64_t end = 0;  // file offset after the piece
  };
  // Windows mapped ahead of the caller, at most this many.
  static constexpr size_t kWindowsAhead = 2;

  // Starts the reader thread (input that is not mapped).
  void StartReading();
  bool NextMapped(const uint8_t*& data, size_t& length);
  // Maps the piece at file offset `position`: false, errno set, when the file has no byte there
  // (errno 0) or the mapping failed.
  bool MapPiece(uint64_t position, Window& window);
  static void Unmap(Window& window);
  void MapAhead(uint64_t position);  // the mapping thread's loop, from the piece at `position`
  void ReadAll();                    // the reader thread's loop

  std::FILE* stream_;
  bool stopAtNul_;
  bool failed_ = false;
  int readError_ = 0;  // errno of the failed read (reader thread), 0 when none
  // A mapped regular file: the window the caller holds, and where the next piece starts.
  bool mapped_ = false;
  Window current_;
  uint64_t position_ = 0;  // file offset of the next piece the caller takes
  uint64_t size_ = 0;      // the file's size when last looked at (by the mapping thread once it runs)
  // The mapping thread and what it shares with the caller, under mapLock_.
  std::thread mapper_;
  std::mutex mapLock_;
  std::condition_variable mapChanged_;
  std::deque<Window> ahead_;      // mapped, in file order, not yet taken
  std::vector<Window> released_;  // taken and given back, to be unmapped
  bool mapEnded_ = false;         // no window follows those ahead
  int mapError_ = 0;              // errno of the failed mapping that ended them, 0 when none
  bool mapStop_ = false;          // the caller takes no more
  // Any other input: blocks the reader thread fills; `taken_` while the caller holds one.
  std::unique_ptr<BlockRelay> blocks_;
  std::thread reader_;
  bool taken_ = false;
};
