/*
 * Calculations on path strings and file sizes that touch no file and share no state.
 * LoadShowsTruncationNotice rests on LoadBlockSize, so the notice and the block cannot disagree
 * about the limit.
 */
#include "core/app/file_rules.h"

#include <cstring>

#include "core/text/sjis.h"

namespace wrenna {

std::string OpenDialogStartPath(const char* lastPath, std::size_t capacity) {
  const char* lastBackslash = std::strrchr(lastPath, '\\');
  if (lastBackslash == nullptr) return {};
  std::string start(lastPath, lastBackslash + 1);
  start += "*.*";
  if (start.size() + 1 > capacity) return {};
  return start;
}

bool HasPreviewExtension(const char* path) {
  const char* lastDot = std::strrchr(path, '.');
  return lastDot != nullptr && std::strlen(lastDot) == 4;
}

// Adding the remainder after the division avoids the wrap that adding 1023 first would cause for
// sizes near the 64-bit maximum.
std::uint64_t KilobytesRoundedUp(std::uint64_t size) { return size / 1024 + (size % 1024 != 0 ? 1 : 0); }

std::string FormatSizeKb(std::uint64_t size) { return std::to_string(KilobytesRoundedUp(size)) + "kb"; }

std::size_t LoadBlockSize(std::uint64_t fileSize) {
  // Comparing before the cast and the + 1 keeps a huge size from being narrowed or wrapped.
  return fileSize >= kLoadBlockLimit - 1 ? kLoadBlockLimit : static_cast<std::size_t>(fileSize) + 1;
}

bool LoadShowsTruncationNotice(std::uint64_t fileSize) { return LoadBlockSize(fileSize) == kLoadBlockLimit; }

std::size_t PreviewLength(std::uint64_t fileSize) {
  return fileSize < kPreviewBytes ? static_cast<std::size_t>(fileSize) : kPreviewBytes;
}

std::size_t FolderPrefixLength(const char* path) {
  std::size_t prefix = 0;
  for (std::size_t i = 0; path[i] != '\0'; ++i) {
    const auto byte = static_cast<uint8_t>(path[i]);
    // Reading path[i + 1] stays inside the string, since path[i] is not the NUL.
    if (text::IsLeadByte(byte) && text::IsTrailByte(static_cast<uint8_t>(path[i + 1]))) {
      ++i;  // the trail byte belongs to the character, whatever its value
    } else if (byte == '\\') {
      prefix = i + 1;
    }
  }
  return prefix;
}

}  // namespace wrenna
