/*
 * Runs the steps of a save that both platforms share, tied together by written_: the append offset
 * in Write, the size Finish expects and the new length Replace plans with.
 */
#include "save/safe_save.h"

#include "core/app/save_names.h"
#include "save/file_ops.h"

SafeSave::~SafeSave() { Discard(); }

bool SafeSave::Fail(const char* reason) {
  reason_ = reason;
  return false;
}

bool SafeSave::Write(const void* bytes, std::size_t length) {
  if (!save_ops::WriteAt(temporaryFile_, static_cast<const char*>(bytes), length, written_))
    return FailWithSystemError();
  // Moves on only after a full write: pieces of 10 and 5 bytes land at offsets 0 and 10 and leave
  // 15.
  written_ += length;
  return true;
}

bool SafeSave::Finish() {
  std::uint64_t size = 0;
  if (!save_ops::Sync(temporaryFile_) || !save_ops::SizeOf(temporaryFile_, &size)) return FailWithSystemError();
  return size == written_ || Fail("the temporary file lost bytes");
}

bool SafeSave::Replace() {
  if (!existed_) return RenameToMissingTarget();
  existing_ = save_ops::OpenForRewrite(realPath_);
  std::uint64_t oldSize = 0;
  if (existing_ == kNoFile || !save_ops::SizeOf(existing_, &oldSize)) return FailWithSystemError();
  const wrenna::ContentReplacement plan = wrenna::PlanContentReplacement(oldSize, written_);
  if (!save_ops::CopyRange(temporaryFile_, existing_, plan.growOffset, plan.growLength)) {
    // Taken before the cut, whose own system calls could replace the error being reported.
    FailWithSystemError();
    save_ops::CutAt(existing_, oldSize);  // the old bytes are untouched: only the growth goes again
    return false;
  }
  keepTemporary_ = true;  // from here on the target may hold neither content whole
  if (!save_ops::CopyRange(temporaryFile_, existing_, 0, plan.overwriteLength) ||
      !save_ops::CutAt(existing_, plan.newSize) || !save_ops::Sync(existing_)) {
    return FailWithSystemError();
  }
  // Cleared only after the flush, so that Discard deletes the copy.
  keepTemporary_ = false;
  Discard();
  return true;
}

// A second call does nothing, since Close leaves kNoFile and the path is emptied.
void SafeSave::Discard() {
  save_ops::Close(existing_);
  save_ops::Close(temporaryFile_);
  if (!keepTemporary_ && !temporary_.empty()) save_ops::Remove(temporary_);
  temporary_.clear();
}
