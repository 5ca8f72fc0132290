/*
 * Hands an input to the caller piece by piece through Next, the constructor having picked one of
 * two paths. A mappable file goes through NextMapped: the first window is mapped on the caller's
 * thread, later ones by MapAhead, which shares two lists with the caller under mapLock_, windows
 * going out and windows coming back. Everything else goes through ReadAll and a BlockRelay, and a
 * file whose first piece cannot be mapped changes over to that path. The destructor ends the
 * second thread before it unmaps the windows that are left.
 */
#include "cli/input_pieces.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/interrupts.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr int kBlocks = 4;  // blocks the reader thread fills ahead of the caller

}  // namespace

#if !defined(_WIN32) && defined(F_SETPIPE_SZ)
void WidenPipe(int fd) {
  constexpr int kPipeBytes = 1 << 20;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode) || fcntl(fd, F_GETPIPE_SZ) >= kPipeBytes) return;
  fcntl(fd, F_SETPIPE_SZ, kPipeBytes);  // refused beyond the system's limit: the pipe stays as it is
}
#else
void WidenPipe(int) {}
#endif

#ifndef _WIN32
int64_t RegularFileSize(int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
  return static_cast<int64_t>(status.st_size);
}

// With pages of 4096 bytes, at = 5000 and length = 100 give start = 4096, a mapping of 904 + 100 =
// 1004 bytes, and data 904 bytes past base. munmap later needs base and size, not data and length.
bool MapFileBytes(int fd, uint64_t at, size_t length, MappedBytes& mapped) {
  static const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  const uint64_t start = at / page * page;  // a mapping starts on a page
  const size_t size = static_cast<size_t>(at - start) + length;
  void* base = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, static_cast<off_t>(start));
  if (base == MAP_FAILED) return false;
  mapped.base = base;
  mapped.size = size;
  mapped.data = static_cast<const uint8_t*>(base) + (at - start);
  return true;
}

void UnmapFileBytes(MappedBytes& mapped) {
  if (mapped.base != nullptr) munmap(mapped.base, mapped.size);
  mapped = MappedBytes();
}

// Called from the SIGBUS handler, so it keeps to write and _exit: stdio or exit could wait on a
// lock that the interrupted code holds.
void EndOnShorterInput() {
  static const char kMessage[] = "wrenna-cli: the input file became shorter while it was read\n";
  RemoveInterruptFile();
  if (write(STDERR_FILENO, kMessage, sizeof kMessage - 1) < 0) {
    // nothing more to be done
  }
  _exit(1);
}

bool MappableFileFrom(int fd, uint64_t& start, uint64_t& size) {
  const int64_t bytes = RegularFileSize(fd);
  const off_t at = bytes > 0 ? lseek(fd, 0, SEEK_CUR) : -1;
  if (at < 0) return false;
  start = static_cast<uint64_t>(at);
  size = static_cast<uint64_t>(bytes);
  return true;
}

void ReadyToMap(int fd) {
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // A mapped file that another program cut shorter while it was read faults on the pages that
  // are gone.
  struct sigaction action = {};
  // The handler must not return, since the faulting access would then run again and fault again.
  // It is set for the whole process.
  action.sa_handler = [](int) { EndOnShorterInput(); };
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}
#endif

InputPieces::InputPieces(std::FILE* stream, bool stopAtNul) : stream_(stream), stopAtNul_(stopAtNul) {
#ifndef _WIN32
  if (MappableFileFrom(fileno(stream), position_, size_)) {
    mapped_ = true;
    ReadyToMap(fileno(stream));
    return;
  }
#endif
  StartReading();
}

void InputPieces::StartReading() {
  WidenPipe(fileno(stream_));
  std::setvbuf(stream_, nullptr, _IONBF, 0);  // each block read straight into its place
  blocks_ = std::make_unique<BlockRelay>(kPieceSize, kBlocks);
  reader_ = std::thread([this] { ReadAll(); });
}

InputPieces::~InputPieces() {
  if (reader_.joinable()) {
    blocks_->Stop();
    reader_.join();
  }
#ifndef _WIN32
  if (mapped_) {
    if (mapper_.joinable()) {
      {
        std::lock_guard<std::mutex> lock(mapLock_);
        mapStop_ = true;
      }
      mapChanged_.notify_all();
      mapper_.join();
    }
    Unmap(current_);
    for (Window& window : ahead_) Unmap(window);
    for (Window& window : released_) Unmap(window);
    // Mappings do not move the file offset, so it is set here to the end of the last piece taken;
    // windows mapped ahead but not taken do not count.
    lseek(fileno(stream_), static_cast<off_t>(position_), SEEK_SET);
  }
#endif
}

bool InputPieces::Next(const uint8_t*& data, size_t& length) {
  if (mapped_) return NextMapped(data, length);
  if (taken_) blocks_->Release();
  taken_ = blocks_->Next(data, length);
  // ReadAll stores readError_ before it closes the relay. errno belongs to one thread, so the
  // value is carried over to the caller's errno here.
  if (!taken_ && readError_ != 0) {
    failed_ = true;
    errno = readError_;
  }
  return taken_;
}

void InputPieces::ReadAll() {
  for (uint8_t* block; (block = blocks_->Acquire()) != nullptr;) {
    const size_t got = std::fread(block, 1, kPieceSize, stream_);
    if (got == 0) {
      // EIO stands in when errno is 0, because a readError_ of 0 means that the input simply
      // ended.
      if (std::ferror(stream_)) readError_ = errno != 0 ? errno : EIO;
      break;
    }
    const bool endsText = stopAtNul_ && std::memchr(block, '\0', got) != nullptr;
    blocks_->Publish(got);
    if (endsText) break;
  }
  blocks_->Close();
}

#ifdef _WIN32
bool InputPieces::NextMapped(const uint8_t*&, size_t&) { return false; }
bool InputPieces::MapPiece(uint64_t, Window&) { return false; }
void InputPieces::Unmap(Window&) {}
void InputPieces::MapAhead(uint64_t) {}
#else
bool InputPieces::NextMapped(const uint8_t*& data, size_t& length) {
  // mapper_ doubles as the mark that the first piece was mapped: it stays joinable after its loop
  // has ended, so a call after the end comes to the other branch and gets false again.
  if (!mapper_.joinable()) {
    // The first piece is mapped here: a file that cannot be mapped (of some file systems) is
    // read instead. The mapping thread then maps the pieces after it.
    if (!MapPiece(position_, current_)) {
      if (errno == 0) return false;  // an empty file
      mapped_ = false;
      if (lseek(fileno(stream_), static_cast<off_t>(position_), SEEK_SET) < 0) {
        failed_ = true;
        return false;
      }
      StartReading();
      return Next(data, length);
    }
    mapper_ = std::thread([this, next = current_.end] { MapAhead(next); });
  } else {
    std::unique_lock<std::mutex> lock(mapLock_);
    if (current_.base != nullptr) released_.push_back(current_);
    current_ = Window();
    mapChanged_.notify_all();
    // Windows already mapped are handed out before the end or a failed mapping is reported.
    mapChanged_.wait(lock, [this] { return !ahead_.empty() || mapEnded_; });
    if (ahead_.empty()) {
      if (mapError_ != 0) {
        failed_ = true;
        errno = mapError_;
      }
      return false;
    }
    current_ = ahead_.front();
    ahead_.pop_front();
    mapChanged_.notify_all();
  }
  data = current_.data;
  length = current_.length;
  position_ = current_.end;
  return true;
}

void InputPieces::MapAhead(uint64_t position) {
  for (;;) {
    std::vector<Window> done;
    bool room = false;
    {
      std::unique_lock<std::mutex> lock(mapLock_);
      mapChanged_.wait(lock, [this] { return mapStop_ || ahead_.size() < kWindowsAhead || !released_.empty(); });
      if (mapStop_) return;
      done.swap(released_);
      room = ahead_.size() < kWindowsAhead;
    }
    // Unmapping and mapping run outside mapLock_, so that the caller can take a window meanwhile.
    for (Window& window : done) Unmap(window);
    if (!room) continue;
    Window window;
    const bool mappedOne = MapPiece(position, window);
    // Taken before the lock is touched, as a later library call may change errno.
    const int error = errno;
    {
      std::lock_guard<std::mutex> lock(mapLock_);
      if (mappedOne) {
        ahead_.push_back(window);
        position = window.end;
      } else {
        mapEnded_ = true;
        mapError_ = error;
      }
    }
    mapChanged_.notify_all();
    if (!mappedOne) return;
  }
}

bool InputPieces::MapPiece(uint64_t position, Window& window) {
  if (position >= size_) {
    // The file may have grown since: read on to its present end.
    const int64_t size = RegularFileSize(fileno(stream_));
    if (size < 0 || static_cast<uint64_t>(size) <= position) {
      errno = 0;
      return false;
    }
    size_ = static_cast<uint64_t>(size);
  }
  // From position 1048576 in a file of 1300000 bytes the piece is the remaining 251424 bytes, less
  // than kPieceSize.
  const size_t length = static_cast<size_t>(std::min<uint64_t>(kPieceSize, size_ - position));
  if (!MapFileBytes(fileno(stream_), position, length, window)) return false;
  window.length = length;
  window.end = position + length;
  return true;
}

// UnmapFileBytes resets only the MappedBytes part, so length and end are cleared here.
void InputPieces::Unmap(Window& window) {
  UnmapFileBytes(window);
  window = Window();
}
#endif
