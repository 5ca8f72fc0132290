#pragma once
// The per-user folders where the editor keeps copies for the writer (%LOCALAPPDATA%\Wrenna\recovery
// and ...\backup), and the file steps the recovery copies and the backups share.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/app/kept_copies.h"

// The folder that holds the kept-copy folders; empty means %LOCALAPPDATA%\Wrenna. Tests give
// a folder of their own.
extern std::string g_keptRoot;

// The folder <root>\name with a backslash at its end, created when missing; empty when there
// is none to be had.
std::string KeptFolder(const char* name);

// The local date and time now.
wrenna::Stamp LocalStamp();

// Writes exactly length bytes into a new file at path and flushes them (CREATE_NEW: an existing
// file is left alone). False when that failed; a file this call made is removed again.
bool WriteNewFile(const std::string& path, const char* bytes, std::size_t length);

// Removes from folder the copies that wrenna::CopiesToPrune picks with these bounds.
void PruneKeptFolder(const std::string& folder, std::size_t perTail, std::uint64_t totalBytes, const std::string& keep);
