#pragma once
// The safe save of the editor and of wrenna-cli: a file's new content goes whole to a temporary
// file first, and only then replaces the target's content in place. One class for Windows (the
// editor, wrenna-cli.exe; safe_save_win.cpp) and POSIX systems (wrenna-cli; safe_save_posix.cpp).
#include <cstddef>
#include <cstdint>
#include <string>

// One save of one target. The steps, in this order, keep the old or the new content whole on disk
// at every instant:
//  Begin    the target must be missing or a regular file (not a folder, device or pipe); a
//           symlink is followed to the file it names (its real path); left-overs of interrupted
//           saves of that file are removed; the temporary file is made beside the real path
//           ("NAME.wrenna-PROCESS-N", or "~HASH-PROCESS-N" when the name leaves no room for that;
//           on Windows in the temporary folder when the folder's path leaves none even for that,
//           or when the folder takes no new file while the file may still be written).
//  Write    the new bytes go to the temporary file.
//  Finish   the temporary file is flushed to disk and its size checked.
//  Replace  a missing target: the temporary file is renamed to it.
//           An existing one is opened now (on Windows with no sharing: a file another program
//           holds fails here, untouched), not recreated, so it stays the same file (symlinks,
//           hard links, mode, owner, attributes, ACLs): grown to the new size first, so a full
//           disk fails before an old byte changes (the growth is cut off again); then
//           overwritten, cut to size and flushed. Only then is the temporary file removed.
//           ReplaceFile, MoveFileEx and rename are never used on an existing target: each puts a
//           new file in place of the link and of the file's other names, and Wine's ReplaceFile
//           has an instant with no file under the name at all.
// A kill during Replace leaves the whole new content in the temporary file; the next save of
// the same target removes it. Every failure removes the temporary file, except an overwrite that
// failed half-way, which keeps it as the only whole copy (keepsTemporary()).
class SafeSave {
 public:
  SafeSave() = default;
  ~SafeSave();  // an unfinished save removes its temporary file
  SafeSave(const SafeSave&) = delete;
  SafeSave& operator=(const SafeSave&) = delete;

  // Checks the target, removes left-overs and creates the temporary file; false on failure
  // (reason() says why; nothing was changed).
  bool Begin(const char* path);
  // Appends bytes to the temporary file; false on failure.
  bool Write(const void* bytes, std::size_t length);
  // Flushes the temporary file and checks that it holds every byte written; false on failure.
  bool Finish();
  // Gives the target the temporary file's content (see above) and removes the temporary file.
  bool Replace();

  bool replacesExisting() const { return existed_; }               // valid after Begin
  const std::string& realPath() const { return realPath_; }        // the file that gets the bytes
  const std::string& temporaryPath() const { return temporary_; }  // empty when there is none
  const char* reason() const { return reason_; }                   // of the last failure
  bool keepsTemporary() const { return keepTemporary_; }           // the only whole copy after a failure

  // A file of the platform: a HANDLE on Windows, a descriptor elsewhere; kNoFile when none.
  using File = std::intptr_t;
  static constexpr File kNoFile = -1;

 private:
  bool Fail(const char* reason);
  bool FailWithSystemError();  // the reason of the platform's last error
  bool CreateTemporary();
  bool RenameToMissingTarget();
  void Discard();

  bool existed_ = false;     // the target is an existing file
  File existing_ = kNoFile;  // the target, open for writing during Replace
  File temporaryFile_ = kNoFile;
  std::string realPath_;
  std::string temporary_;
  std::uint64_t written_ = 0;  // bytes in the temporary file
  bool keepTemporary_ = false;
  const char* reason_ = "";
};
