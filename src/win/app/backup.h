#pragma once
// The backup before an overwrite: a save that replaces an existing file's content first keeps
// that content in %LOCALAPPDATA%\Wrenna\backup, named by the date and time and the file's name,
// the newest kBackupsKeptPerName per file name and kBackupBytesKept in all.
#include <cstddef>

// Keeps the present content of the file at path before a save writes bytes over it; nothing to
// keep for a new file, a folder or content equal to bytes. False when a copy was wanted and could
// not be made (too large for the bound, or no folder); the save goes on either way.
bool BackUpBeforeOverwrite(const char* path, const char* bytes, std::size_t length);
