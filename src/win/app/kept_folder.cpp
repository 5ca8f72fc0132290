/*
 * Finds and creates the folders for kept copies, writes single copies into them and thins them
 * out. KeptFolder returns a path ending in a backslash, so callers simply append a file name, and
 * PruneKeptFolder expects its folder in that form. Failures come back as an empty string or false,
 * without a message box.
 */
#include "win/app/kept_folder.h"

#include <shlobj.h>

#include <vector>

#include "win/support/handles.h"

// Set without a backslash at its end, which KeptFolder adds. The folder must already exist, as
// only the level below it is created.
std::string g_keptRoot;

namespace {

// %LOCALAPPDATA%\Wrenna with a backslash, created when missing; empty when there is none.
std::string DefaultRoot() {
  char local[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, local)))
    return {};
  std::string root = std::string(local) + "\\Wrenna";
  // The result is ignored because an existing folder fails here too; KeptFolder's attribute check
  // decides in the end.
  CreateDirectoryA(root.c_str(), nullptr);
  return root + "\\";
}

}  // namespace

std::string KeptFolder(const char* name) {
  std::string root = g_keptRoot.empty() ? DefaultRoot() : g_keptRoot + "\\";
  if (root.empty()) return {};
  const std::string folder = root + name;
  CreateDirectoryA(folder.c_str(), nullptr);
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return {};
  return folder + "\\";
}

wrenna::Stamp LocalStamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return wrenna::Stamp{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

bool WriteNewFile(const std::string& path, const char* bytes, std::size_t length) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  // BackUpBeforeOverwrite reads GetLastError after a false result to tell a taken name from other
  // failures, so nothing here should disturb that code.
  if (!file.IsOpen()) return false;
  DWORD written = 0;
  // The length is tested before the cast, which would turn 4294967301 into 5.
  const bool whole = length <= MAXDWORD &&
                     WriteFile(file.Get(), bytes, static_cast<DWORD>(length), &written, nullptr) && written == length &&
                     FlushFileBuffers(file.Get());
  file.Close();  // before a failed file is removed
  if (!whole) DeleteFileA(path.c_str());
  return whole;
}

void PruneKeptFolder(const std::string& folder, std::size_t perTail, std::uint64_t totalBytes,
                     const std::string& keep) {
  std::vector<wrenna::KeptFile> files;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // In a do-while loop continue still evaluates the condition, so the search moves on. This also
    // skips "." and "..".
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    files.push_back({found.cFileName, (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow});
  } while (FindNextFileA(search, &found));
  FindClose(search);
  for (const std::string& name : wrenna::CopiesToPrune(files, perTail, totalBytes, keep))
    DeleteFileA((folder + name).c_str());
}
