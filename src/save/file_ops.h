#pragma once
// The few file operations of a SafeSave that differ between Windows and POSIX systems, each
// implemented in safe_save_win.cpp or safe_save_posix.cpp. False (the platform's error set) on failure.
#include <cstddef>
#include <cstdint>
#include <string>

#include "save/safe_save.h"

namespace save_ops {

using File = SafeSave::File;

// Writes all length bytes at offset.
bool WriteAt(File file, const char* bytes, std::size_t length, std::uint64_t offset);
// Copies count bytes at offset from one file to the same offset of the other.
bool CopyRange(File from, File to, std::uint64_t offset, std::uint64_t count);
// Sets the file's size.
bool CutAt(File file, std::uint64_t size);
// Flushes the file's bytes to the disk.
bool Sync(File file);
bool SizeOf(File file, std::uint64_t* size);
// Opens an existing file for writing, without changing it.
File OpenForRewrite(const std::string& path);
void Close(File& file);
void Remove(const std::string& path);

}  // namespace save_ops
