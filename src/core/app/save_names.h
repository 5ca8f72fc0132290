#pragma once
// Platform-free rules of a safe save (the editor's Save and Save As, wrenna-cli convert's OUT): the
// name of the temporary file that holds the whole new content first, how a left-over one from an
// interrupted save is recognised, and the order in which the target's own content is replaced.
#include <cstddef>
#include <cstdint>
#include <string>

namespace wrenna {

// The temporary file of a save of the file named targetName (the last part of its real path
// targetPath), for process `process` and its attempt-th try: "NAME.wrenna-PROCESS-ATTEMPT", or,
// when that is longer than room bytes, the shorter "~HASH-PROCESS-ATTEMPT" with HASH eight hex
// digits of targetPath; empty when neither fits.
std::string SaveTemporaryName(const std::string& targetName, const std::string& targetPath, unsigned long process,
                              unsigned attempt, std::size_t room);

// True when name is a temporary file that a save of this target made, in either form, by any
// process: a left-over of an interrupted save, which the next save of the target removes.
bool IsSaveTemporaryFor(const std::string& name, const std::string& targetName, const std::string& targetPath);

// How an existing file's content is replaced in place by newSize bytes held in a temporary file,
// so that the file stays the same file (links, mode, owner, attributes):
//  1. grow: copy the new bytes beyond the old size (growLength bytes at growOffset) to the end,
//     so a full disk fails before any old byte changes (the growth is then cut off again);
//  2. overwrite the first overwriteLength bytes with the new ones;
//  3. cut the file to newSize and flush it.
struct ContentReplacement {
  std::uint64_t growOffset;
  std::uint64_t growLength;
  std::uint64_t overwriteLength;
  std::uint64_t newSize;
};
ContentReplacement PlanContentReplacement(std::uint64_t oldSize, std::uint64_t newSize);

}  // namespace wrenna
