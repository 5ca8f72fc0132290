#ifndef _WIN32
// SafeSave on POSIX systems, on file descriptors.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/app/save_names.h"
#include "save/file_ops.h"
#include "save/safe_save.h"

namespace {

constexpr std::size_t kLongestName = NAME_MAX;  // bytes of one part of a path
constexpr unsigned kAttempts = 100;             // temporary names tried before giving up
// Bytes written after which the system is told to start putting them on the disk, so that the
// flush at the end of the save waits only for the last of them.
constexpr std::uint64_t kWriteBehind = 8 * 1024 * 1024;
constexpr std::size_t kCopyPiece = 64 * 1024 * 1024;  // bytes copied by one call in the kernel

int DescriptorOf(SafeSave::File file) { return static_cast<int>(file); }

// Removes left-over temporary files of the target's earlier, interrupted saves from folder.
void RemoveLeftOvers(const std::string& folder, const std::string& targetName, const std::string& targetPath) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (wrenna::IsSaveTemporaryFor(entry->d_name, targetName, targetPath)) unlink((folder + entry->d_name).c_str());
  }
  closedir(dir);
}

// Once the bytes of a file from `start` to `end` are written, starts putting every whole stretch of
// kWriteBehind bytes that they finished on the disk, without waiting for it.
void WriteBehind(SafeSave::File file, std::uint64_t start, std::uint64_t end) {
#ifdef SYNC_FILE_RANGE_WRITE
  const std::uint64_t first = start / kWriteBehind * kWriteBehind;  // the stretch that start is in
  const std::uint64_t finished = end / kWriteBehind * kWriteBehind;
  if (finished > first)
    sync_file_range(DescriptorOf(file), static_cast<off_t>(first), static_cast<off_t>(finished - first),
                    SYNC_FILE_RANGE_WRITE);
#else
  (void)file, (void)start, (void)end;
#endif
}

}  // namespace

namespace save_ops {

bool WriteAt(File file, const char* bytes, std::size_t length, std::uint64_t offset) {
  const std::uint64_t start = offset;
  while (length > 0) {
    const ssize_t written = pwrite(DescriptorOf(file), bytes, length, static_cast<off_t>(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
    offset += static_cast<std::uint64_t>(written);
  }
  WriteBehind(file, start, offset);
  return true;
}

bool CopyRange(File from, File to, std::uint64_t offset, std::uint64_t count) {
#ifdef __linux__
  // In the kernel, with no copy through this process, where the file system can.
  while (count > 0) {
    loff_t in = static_cast<loff_t>(offset), out = static_cast<loff_t>(offset);
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, kCopyPiece));
    const ssize_t copied = copy_file_range(DescriptorOf(from), &in, DescriptorOf(to), &out, wanted, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied <= 0) break;  // not here (or an error, which the plain copy meets again)
    WriteBehind(to, offset, offset + static_cast<std::uint64_t>(copied));
    offset += static_cast<std::uint64_t>(copied);
    count -= static_cast<std::uint64_t>(copied);
  }
#endif
  static char buffer[256 * 1024];  // one save at a time in a process
  while (count > 0) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof buffer));
    const ssize_t got = pread(DescriptorOf(from), buffer, wanted, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;
      return false;
    }
    if (!WriteAt(to, buffer, static_cast<std::size_t>(got), offset)) return false;
    offset += static_cast<std::uint64_t>(got);
    count -= static_cast<std::uint64_t>(got);
  }
  return true;
}

bool CutAt(File file, std::uint64_t size) { return ftruncate(DescriptorOf(file), static_cast<off_t>(size)) == 0; }

bool Sync(File file) { return fsync(DescriptorOf(file)) == 0; }

bool SizeOf(File file, std::uint64_t* size) {
  struct stat status;
  if (fstat(DescriptorOf(file), &status) != 0) return false;
  *size = static_cast<std::uint64_t>(status.st_size);
  return true;
}

File OpenForRewrite(const std::string& path) { return open(path.c_str(), O_WRONLY | O_CLOEXEC); }

void Close(File& file) {
  if (file != SafeSave::kNoFile) close(DescriptorOf(file));
  file = SafeSave::kNoFile;
}

void Remove(const std::string& path) { unlink(path.c_str()); }

}  // namespace save_ops

bool SafeSave::FailWithSystemError() { return Fail(std::strerror(errno)); }

bool SafeSave::Begin(const char* path) {
  struct stat status;
  if (stat(path, &status) != 0) {
    if (errno != ENOENT) return FailWithSystemError();
    realPath_ = path;
    return CreateTemporary();
  }
  if (!S_ISREG(status.st_mode)) return Fail("Not a regular file");
  // Refused now, before any work, when the file may not be written.
  if (access(path, W_OK) != 0) return FailWithSystemError();
  char* real = realpath(path, nullptr);
  if (real == nullptr) return FailWithSystemError();
  realPath_ = real;
  std::free(real);
  existed_ = true;
  return CreateTemporary();
}

bool SafeSave::CreateTemporary() {
  const std::size_t slash = realPath_.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : realPath_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? realPath_ : realPath_.substr(slash + 1);
  if (name.empty()) return Fail(std::strerror(EISDIR));
  RemoveLeftOvers(folder, name, realPath_);
  // The temporary copy of an existing file is private; a new file's becomes the file itself.
  const mode_t mode = existed_ ? 0600 : 0666;
  for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string candidate =
        wrenna::SaveTemporaryName(name, realPath_, static_cast<unsigned long>(getpid()), attempt, kLongestName);
    if (candidate.empty()) break;
    const int created = open((folder + candidate).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (created >= 0) {
      temporaryFile_ = created;
      temporary_ = folder + candidate;
      return true;
    }
    if (errno != EEXIST) return FailWithSystemError();
  }
  return Fail(std::strerror(ENAMETOOLONG));
}

bool SafeSave::RenameToMissingTarget() {
  save_ops::Close(temporaryFile_);
  if (rename(temporary_.c_str(), realPath_.c_str()) != 0) return FailWithSystemError();
  temporary_.clear();
  return true;
}
#endif
