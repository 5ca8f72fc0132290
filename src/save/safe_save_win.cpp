#ifdef _WIN32
// SafeSave on Windows and under Wine, through the ANSI functions (paths of at most 259 bytes).
#include <windows.h>

#include <algorithm>

#include "core/app/file_rules.h"
#include "core/app/save_names.h"
#include "save/file_ops.h"
#include "save/safe_save.h"

namespace {

constexpr std::size_t kLongestPath = MAX_PATH - 1;  // bytes of a path the ANSI functions take
constexpr std::size_t kLongestName = 255;           // bytes of one part of a path
constexpr unsigned kAttempts = 100;                 // temporary names tried before giving up

HANDLE HandleOf(SafeSave::File file) { return reinterpret_cast<HANDLE>(file); }
SafeSave::File FileOf(HANDLE handle) { return reinterpret_cast<SafeSave::File>(handle); }

// The real path of an open file (symlinks resolved), without the "\\?\" prefix; empty when the
// platform gives none that the ANSI functions take.
std::string FinalPathOf(HANDLE file) {
  char buffer[4 * MAX_PATH];
  const DWORD length = GetFinalPathNameByHandleA(file, buffer, sizeof buffer, FILE_NAME_NORMALIZED);
  if (length == 0 || length >= sizeof buffer) return {};
  std::string path(buffer, length);
  if (path.compare(0, 8, "\\\\?\\UNC\\") == 0) {
    path = "\\\\" + path.substr(8);
  } else if (path.compare(0, 4, "\\\\?\\") == 0) {
    path = path.substr(4);
  }
  return path.size() <= kLongestPath ? path : std::string();
}

// The full path of a name that need not exist; empty when it is too long.
std::string FullPathOf(const char* path) {
  char buffer[MAX_PATH];
  const DWORD length = GetFullPathNameA(path, sizeof buffer, buffer, nullptr);
  return length == 0 || length >= sizeof buffer ? std::string() : std::string(buffer, length);
}

// The room for a file name in folder (its path ending in a backslash).
std::size_t NameRoomIn(const std::string& folder) {
  return folder.size() >= kLongestPath ? 0 : std::min(kLongestName, kLongestPath - folder.size());
}

bool MoveTo(HANDLE file, std::uint64_t offset) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) != 0;
}

// Removes left-over temporary files of the target's earlier, interrupted saves from folder.
void RemoveLeftOvers(const std::string& folder, const std::string& targetName, const std::string& targetPath) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        wrenna::IsSaveTemporaryFor(entry.cFileName, targetName, targetPath)) {
      DeleteFileA((folder + entry.cFileName).c_str());
    }
  } while (FindNextFileA(search, &entry));
  FindClose(search);
}

// Removes the target's left-overs from folder and creates a new temporary file there, open for
// reading and writing; its path goes to path. INVALID_HANDLE_VALUE with the error set on failure
// (ERROR_FILENAME_EXCED_RANGE when no temporary name fits the folder).
HANDLE CreateTemporaryIn(const std::string& folder, const std::string& name, const std::string& realPath,
                         std::string* path) {
  const unsigned long process = GetCurrentProcessId();
  if (wrenna::SaveTemporaryName(name, realPath, process, 0, NameRoomIn(folder)).empty()) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return INVALID_HANDLE_VALUE;
  }
  RemoveLeftOvers(folder, name, realPath);
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string candidate = wrenna::SaveTemporaryName(name, realPath, process, attempt, NameRoomIn(folder));
    if (candidate.empty()) break;
    // Shared for deleting, so that wrenna-cli's Ctrl+C handler can remove it while it is open.
    HANDLE created =
        CreateFileA((folder + candidate).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
      *path = folder + candidate;
      return created;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_FILENAME_EXCED_RANGE);
  return INVALID_HANDLE_VALUE;
}

}  // namespace

namespace save_ops {

bool WriteAt(File file, const char* bytes, std::size_t length, std::uint64_t offset) {
  if (!MoveTo(HandleOf(file), offset)) return false;
  while (length > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(length, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(HandleOf(file), bytes, piece, &written, nullptr) || written != piece) {
      if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_DISK_FULL);
      return false;
    }
    bytes += piece;
    length -= piece;
  }
  return true;
}

bool CopyRange(File from, File to, std::uint64_t offset, std::uint64_t count) {
  static char buffer[256 * 1024];  // one save at a time in a process
  if (count > 0 && !MoveTo(HandleOf(from), offset)) return false;
  while (count > 0) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::uint64_t>(count, sizeof buffer));
    DWORD got = 0;
    if (!ReadFile(HandleOf(from), buffer, wanted, &got, nullptr)) return false;
    if (got != wanted) {
      SetLastError(ERROR_HANDLE_EOF);
      return false;
    }
    if (!WriteAt(to, buffer, got, offset)) return false;
    offset += got;
    count -= got;
  }
  return true;
}

bool CutAt(File file, std::uint64_t size) { return MoveTo(HandleOf(file), size) && SetEndOfFile(HandleOf(file)); }

bool Sync(File file) { return FlushFileBuffers(HandleOf(file)) != 0; }

bool SizeOf(File file, std::uint64_t* size) {
  LARGE_INTEGER value = {};
  if (!GetFileSizeEx(HandleOf(file), &value)) return false;
  *size = static_cast<std::uint64_t>(value.QuadPart);
  return true;
}

File OpenForRewrite(const std::string& path) {
  // No sharing: no other program writes it meanwhile, and one that holds it fails the save here.
  return FileOf(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

void Close(File& file) {
  if (file != SafeSave::kNoFile) CloseHandle(HandleOf(file));
  file = SafeSave::kNoFile;
}

void Remove(const std::string& path) { DeleteFileA(path.c_str()); }

}  // namespace save_ops

bool SafeSave::FailWithSystemError() {
  switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return Fail("No space left on device");
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return Fail("Permission denied");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return Fail("No such file or directory");
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return Fail("In use by another program");
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return Fail("File name too long");
    default: return Fail("Cannot be written");
  }
}

bool SafeSave::Begin(const char* path) {
  // A handle that reads nothing opens devices and pipes without waiting and folders too, so the
  // kind of file is known before anything opens it for writing.
  HANDLE probe = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return FailWithSystemError();
    realPath_ = FullPathOf(path);
    if (realPath_.empty()) return Fail("File name too long");
    return CreateTemporary();
  }
  BY_HANDLE_FILE_INFORMATION info = {};
  const bool regular = GetFileType(probe) == FILE_TYPE_DISK && GetFileInformationByHandle(probe, &info) &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  realPath_ = FinalPathOf(probe);
  CloseHandle(probe);
  if (!regular) return Fail("Not a regular file");
  // Under Wine a read-only file is writable for root; the attribute still refuses the save.
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return Fail("Permission denied");
  if (realPath_.empty()) return Fail("File name too long");
  existed_ = true;
  return CreateTemporary();
}

bool SafeSave::CreateTemporary() {
  const std::size_t prefix = wrenna::FolderPrefixLength(realPath_.c_str());
  const std::string folder = realPath_.substr(0, prefix), name = realPath_.substr(prefix);
  HANDLE created = CreateTemporaryIn(folder, name, realPath_, &temporary_);
  // Elsewhere, the temporary folder takes the copy: a folder whose path leaves no room for a
  // temporary name, and one that takes no new file while its file may still be written.
  const DWORD error = GetLastError();
  if (created == INVALID_HANDLE_VALUE &&
      (error == ERROR_FILENAME_EXCED_RANGE ||
       (existed_ && (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT)))) {
    char temporaryFolder[MAX_PATH];
    const DWORD length = GetTempPathA(sizeof temporaryFolder, temporaryFolder);
    if (length == 0 || length >= sizeof temporaryFolder) return Fail("File name too long");
    created = CreateTemporaryIn(std::string(temporaryFolder, length), name, realPath_, &temporary_);
  }
  if (created == INVALID_HANDLE_VALUE) return FailWithSystemError();
  temporaryFile_ = FileOf(created);
  return true;
}

bool SafeSave::RenameToMissingTarget() {
  save_ops::Close(temporaryFile_);
  if (MoveFileExA(temporary_.c_str(), realPath_.c_str(), MOVEFILE_WRITE_THROUGH)) {  // never over another file
    temporary_.clear();
    return true;
  }
  if (GetLastError() != ERROR_NOT_SAME_DEVICE) return FailWithSystemError();
  // A temporary file in the temporary folder: the new file is made and filled here instead.
  temporaryFile_ = FileOf(CreateFileA(temporary_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  File created = temporaryFile_ == kNoFile ? kNoFile
                                           : FileOf(CreateFileA(realPath_.c_str(), GENERIC_WRITE, 0, nullptr,
                                                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (created == kNoFile) return FailWithSystemError();
  const bool filled = save_ops::CopyRange(temporaryFile_, created, 0, written_) && save_ops::Sync(created);
  if (!filled) FailWithSystemError();
  save_ops::Close(created);
  if (!filled) {
    DeleteFileA(realPath_.c_str());
    return false;
  }
  Discard();
  return true;
}
#endif
