#include "core/text/sjis.h"

#include <cstring>

namespace wrenna::text {

size_t CharLengthAt(const char* bytes, size_t length, size_t pos) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes);
  return (IsLeadByte(b[pos]) && pos + 1 < length && IsTrailByte(b[pos + 1])) ? 2 : 1;
}

size_t CharStartAtOrBefore(const char* bytes, size_t length, size_t from, size_t pos) {
  if (pos >= length) return length;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes);
  // A byte that cannot lead ends whatever character holds it, so the byte after it starts a
  // character: only the run of lead-range bytes just before pos needs walking.
  size_t start = pos;
  while (start > from && IsLeadByte(b[start - 1])) --start;
  for (;;) {
    const size_t next = start + CharLengthAt(bytes, length, start);
    if (next > pos) return start;
    start = next;
  }
}

size_t FitPrefix(std::string_view bytes, size_t room) {
  if (bytes.size() <= room) return bytes.size();
  size_t end = 0;
  for (;;) {
    const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
    const size_t step = crlf ? 2 : CharLengthAt(bytes.data(), bytes.size(), end);
    if (end + step > room) return end;
    end += step;
  }
}

size_t FindFreshStart(const char* bytes, size_t length, size_t from) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes);
  // The LF of a fresh start p is bytes[p - 1]; the byte before it is bytes[p - 2].
  for (size_t at = from < 2 ? 1 : from - 1; at < length;) {
    const void* lf = std::memchr(b + at, '\n', length - at);
    if (lf == nullptr) break;
    at = static_cast<size_t>(static_cast<const uint8_t*>(lf) - b);
    if (b[at - 1] < 0x80) return at + 1;
    ++at;
  }
  return kNoFreshStart;
}

}  // namespace wrenna::text
