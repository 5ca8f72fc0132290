#include "cli/file_sections.h"

#include <cerrno>

#include "cli/input_pieces.h"
#include "core/text/sjis.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef _WIN32
std::unique_ptr<FileSections> FileSections::Of(std::FILE*) { return nullptr; }
FileSections::~FileSections() = default;
bool FileSections::ReadSection(size_t, std::vector<uint8_t>&, const TakePiece&) const { return false; }
#else
namespace {

// pread, again when a signal cut it short.
ssize_t ReadAt(int fd, uint8_t* buffer, size_t length, uint64_t at) {
  ssize_t got;
  do {
    got = pread(fd, buffer, length, static_cast<off_t>(at));
  } while (got < 0 && errno == EINTR);
  return got;
}

// Bytes of a file mapped with their pages while it lives.
class MappedWindow {
 public:
  // Maps `length` bytes at file offset `at`; data() is null when they cannot be mapped (or
  // length is 0).
  MappedWindow(int fd, uint64_t at, size_t length) {
    if (length > 0) MapFileBytes(fd, at, length, mapped_);
  }
  ~MappedWindow() { UnmapFileBytes(mapped_); }
  MappedWindow(const MappedWindow&) = delete;
  MappedWindow& operator=(const MappedWindow&) = delete;
  const uint8_t* data() const { return mapped_.data; }

 private:
  MappedBytes mapped_;
};

}  // namespace

std::unique_ptr<FileSections> FileSections::Of(std::FILE* stream) {
  const int fd = fileno(stream);
  uint64_t start, size;
  if (!MappableFileFrom(fd, start, size) || size <= start || size - start <= kSmallestSection) return nullptr;
  ReadyToMap(fd);
  return std::unique_ptr<FileSections>(new FileSections(fd, start, size));
}

FileSections::FileSections(int fd, uint64_t start, uint64_t size)
    : fd_(fd),
      start_(start),
      size_(size),
      sectionSize_(SectionSizeFor(size - start)),
      count_(static_cast<size_t>((size - start + sectionSize_ - 1) / sectionSize_)),
      consumed_(start) {}

FileSections::~FileSections() { lseek(fd_, static_cast<off_t>(consumed_), SEEK_SET); }

bool FileSections::ReadSection(size_t k, std::vector<uint8_t>& buffer, const TakePiece& take) const {
  Span span;
  return SpanOf(k, span) && ReadSpan(span, buffer, take);
}

bool FileSections::SpanOf(size_t k, Span& span) const {
  const uint64_t planned = start_ + k * sectionSize_, next = planned + sectionSize_;
  span = Span();
  span.begin = planned;
  span.end = planned;
  if (k > 0) {
    uint64_t begin;
    if (!FindFrom(planned, std::min(next, size_), begin)) return false;
    if (begin == kNone) return true;  // the section before reads on over this one
    span.begin = begin;
  }
  span.toTheEnd = k + 1 == count_;
  if (!span.toTheEnd) {
    uint64_t end;
    if (!FindFrom(next, size_, end)) return false;
    span.toTheEnd = end == kNone;  // no fresh start after this one: it reads the rest
    span.end = span.toTheEnd ? size_ : end;
  }
  return true;
}

bool FileSections::FindFrom(uint64_t from, uint64_t limit, uint64_t& found) const {
  found = kNone;
  // A fresh start p needs the bytes at p - 2 and p - 1; windows overlap by those two bytes, and
  // grow, since most lines are short but a text may hold none.
  uint8_t buffer[64 * 1024];
  size_t window = 4096;
  for (uint64_t at = from - 2; at + 2 <= limit;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(window, limit - at));
    const ssize_t got = ReadAt(fd_, buffer, want, at);
    if (got < 0) return false;
    if (got < 3) return true;  // the file ended (or became shorter): reading finds out
    const size_t p = wrenna::text::FindFreshStart(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got), 2);
    if (p != wrenna::text::kNoFreshStart) {
      if (at + p < limit) found = at + p;
      return true;
    }
    at += static_cast<uint64_t>(got) - 2;
    window = std::min(sizeof buffer, 2 * window);
  }
  return true;
}

bool FileSections::ReadSpan(const Span& span, std::vector<uint8_t>& buffer, const TakePiece& take) const {
  const uint64_t planned = span.toTheEnd ? size_ : span.end;  // the bytes that are mapped
  for (uint64_t at = span.begin;;) {
    const bool within = at < planned;
    if (!within && !span.toTheEnd) return true;
    const size_t want = static_cast<size_t>(within ? std::min(sectionSize_, planned - at) : sectionSize_);
    const MappedWindow window(fd_, at, within ? want : 0);
    const uint8_t* data = window.data();
    size_t got = want;
    if (data == nullptr) {
      // Beyond the planned size (a file that grew), or a file that cannot be mapped: read.
      buffer.resize(sectionSize_);
      const ssize_t read = ReadAt(fd_, buffer.data(), want, at);
      if (read < 0) return false;
      if (read == 0) {
        if (within) EndOnShorterInput();
        return true;
      }
      data = buffer.data();
      got = static_cast<size_t>(read);
    }
    at += got;
    if (!take(data, got, at)) return true;
  }
}
#endif
