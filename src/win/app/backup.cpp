#include "win/app/backup.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/app/file_rules.h"
#include "core/app/kept_copies.h"
#include "win/app/kept_folder.h"
#include "win/support/handles.h"

namespace {

// The file's whole content when it has exactly size bytes; false when it could not be read so.
bool ReadWhole(const char* path, std::uint64_t size, std::vector<char>& content) {
  const FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) return false;
  content.resize(static_cast<std::size_t>(size) + 1);  // one more, so that a grown file shows
  DWORD got = 0;
  const bool read = ReadFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &got, nullptr);
  content.resize(got);
  return read && got == size;
}

}  // namespace

bool BackUpBeforeOverwrite(const char* path, const char* bytes, std::size_t length) {
  try {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &info)) return true;  // a new file
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size == 0) return true;  // nothing to lose
    if (size > wrenna::kBackupBytesKept) return false;
    std::vector<char> content;
    if (!ReadWhole(path, size, content)) return false;
    if (content.size() == length && std::memcmp(content.data(), bytes, length) == 0) return true;  // unchanged
    const std::string folder = KeptFolder("backup");
    if (folder.empty() || folder.size() >= MAX_PATH - 1) return false;
    const char* fileName = path + wrenna::FolderPrefixLength(path);
    const wrenna::Stamp stamp = LocalStamp();
    for (unsigned attempt = 1; attempt <= 9; ++attempt) {
      const std::string name = wrenna::BackupName(stamp, attempt, fileName, MAX_PATH - 1 - folder.size());
      if (name.empty()) return false;
      if (WriteNewFile(folder + name, content.data(), content.size())) {
        PruneKeptFolder(folder, wrenna::kBackupsKeptPerName, wrenna::kBackupBytesKept, name);
        return true;
      }
      if (GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
  } catch (...) {
    return false;  // no working memory for the old content: no backup, the save goes on
  }
}
