// Fuzzes the path and preview rules of the document files: any path bytes (lead bytes with a
// 0x5C trail among them), any capacity, any 64-bit size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/app/file_rules.h"
#include "core/text/sjis.h"
#include "fuzz_input.h"

namespace {

using wrenna::fuzz::FuzzInput;

// The folder part's length by walking the path as characters: a backslash counts only where a
// character starts.
size_t ReferenceFolderPrefix(const std::string& path) {
  size_t prefix = 0;
  for (size_t i = 0; i < path.size();) {
    const bool pair = wrenna::text::IsLeadByte(static_cast<uint8_t>(path[i])) && i + 1 < path.size() &&
                      wrenna::text::IsTrailByte(static_cast<uint8_t>(path[i + 1]));
    if (!pair && path[i] == '\\') prefix = i + 1;
    i += pair ? 2 : 1;
  }
  return prefix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const size_t capacity = input.Below(300);
  uint64_t fileSize = static_cast<uint32_t>(input.Int32());
  if (input.Bool()) fileSize = fileSize << 32 | static_cast<uint32_t>(input.Int32());
  std::string path = input.Rest();
  path = path.substr(0, path.find('\0'));
  // The path lives in a block of its exact size, so a look past its NUL is caught.
  std::unique_ptr<char[]> block(new char[path.size() + 1]);
  std::memcpy(block.get(), path.c_str(), path.size() + 1);

  // The Open dialog's start: through the last backslash byte (a trail byte 0x5C counts), then "*.*".
  const std::string start = wrenna::OpenDialogStartPath(block.get(), capacity);
  const size_t lastByte = path.rfind('\\');
  if (lastByte == std::string::npos || lastByte + 1 + 3 + 1 > capacity) {
    FUZZ_CHECK(start.empty());
  } else {
    FUZZ_CHECK(start == path.substr(0, lastByte + 1) + "*.*");
  }

  const size_t dot = path.rfind('.');
  FUZZ_CHECK(wrenna::HasPreviewExtension(block.get()) == (dot != std::string::npos && path.size() - dot == 4));

  const size_t folder = wrenna::FolderPrefixLength(block.get());
  FUZZ_CHECK(folder == ReferenceFolderPrefix(path));
  FUZZ_CHECK(folder == 0 || path[folder - 1] == '\\');

  // Size figures at any 64-bit size, the top ones included.
  const uint64_t kb = wrenna::KilobytesRoundedUp(fileSize);
  FUZZ_CHECK(kb * 1024 >= fileSize || kb == (UINT64_MAX >> 10) + 1);
  FUZZ_CHECK(kb == 0 || (kb - 1) * 1024 < fileSize);
  FUZZ_CHECK(wrenna::FormatSizeKb(fileSize) == std::to_string(kb) + "kb");
  const size_t loadBlock = wrenna::LoadBlockSize(fileSize);
  FUZZ_CHECK(loadBlock >= 1 && loadBlock <= wrenna::kLoadBlockLimit);
  FUZZ_CHECK(loadBlock == (fileSize < wrenna::kLoadBlockLimit ? fileSize + 1 : wrenna::kLoadBlockLimit));
  FUZZ_CHECK(wrenna::LoadShowsTruncationNotice(fileSize) == (fileSize >= wrenna::kLoadBlockLimit - 1));
  FUZZ_CHECK(wrenna::PreviewLength(fileSize) == (fileSize < wrenna::kPreviewBytes ? fileSize : wrenna::kPreviewBytes));
  return 0;
}
