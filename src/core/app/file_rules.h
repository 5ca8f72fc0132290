#pragma once
// Platform-free rules of the document files and the Open dialog: how a path is cut back to its
// folder, which files get a preview, the size figure, and how much of a file a load takes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/app/document_limit.h"

namespace wrenna {

inline constexpr std::size_t kLoadBlockLimit = kDocumentLimit;  // a load's block: at most 59999 bytes and a NUL
inline constexpr std::size_t kPreviewBytes = 300;               // bytes of a file the Open dialog shows

// The Open dialog's start path from the path it left last time: cut right after the last
// backslash byte (searched byte by byte, so a trail byte 0x5C counts) and followed by "*.*";
// empty when there is no backslash, or when the result would not fit in capacity bytes with its NUL.
std::string OpenDialogStartPath(const char* lastPath, std::size_t capacity);

// True when the path's tail from its last dot is exactly 4 bytes (a dot and three more).
bool HasPreviewExtension(const char* path);

// The size in kilobytes, rounded up: 0 for 0, 1 for 1 to 1024, 2 for 1025, and so on.
std::uint64_t KilobytesRoundedUp(std::uint64_t size);

// The size pane's text: the rounded-up kilobytes followed by "kb".
std::string FormatSizeKb(std::uint64_t size);

// The block a load uses for a file of this size: the size plus 1, at most kLoadBlockLimit.
// A load reads one byte less than the block and NUL-ends it.
std::size_t LoadBlockSize(std::uint64_t fileSize);

// True when a load of a file of this size is cut and shows the truncation notice
// (every file of 59999 bytes or more: its block is full).
bool LoadShowsTruncationNotice(std::uint64_t fileSize);

// Bytes of a file of this size that the Open dialog's content pane shows.
std::size_t PreviewLength(std::uint64_t fileSize);

// Length of the folder part of a code page 932 path, its last backslash included, with
// double-byte characters kept whole (a trail byte 0x5C is not a separator); 0 when none.
std::size_t FolderPrefixLength(const char* path);

}  // namespace wrenna
