/*
 * Moves the document between the edit control and the disk, and keeps the main window's title in
 * step. The commands choose a path, by dialog or from g_files, and pass it to LoadDocumentFile or
 * SaveDocumentFile, which report their result as 1 or 0. The Save As dialog works on one shared
 * record, so InitFileDialogStruct must run before ChooseSaveFile. Both commands that open a dialog
 * record the current directory first and put it back on the way out, since a file dialog can
 * change it.
 */
#include "win/app/files.h"

#include <cderr.h>

#include "core/app/file_rules.h"
#include "core/app/messages.h"
#include "core/app/texts.h"
#include "save/safe_save.h"
#include "win/app/app.h"
#include "win/app/backup.h"
#include "win/app/open_dialog.h"
#include "win/app/recovery.h"
#include "win/support/handles.h"

FileState g_files;

void ResetFileState() { g_files = FileState{}; }

namespace {

OPENFILENAMEA g_fileDialog = {};  // the shared record of the Save As dialog, filled at the main window's creation

// The file boxes carry their message in the caption over an empty text.
void ShowFileBox(HWND owner, const char* caption) { MessageBoxA(owner, "", caption, MB_OK); }

// Records the current directory into directory; left empty when it does not fit in the buffer.
void RecordCurrentDirectory(char (&directory)[kPathSize]) {
  // On success the result is the length without the NUL, at most 259 here; when the buffer is too
  // small it is the size needed, NUL included, so 260 or more means that no directory was stored.
  const DWORD length = GetCurrentDirectoryA(kPathSize, directory);
  if (length == 0 || length >= kPathSize) directory[0] = '\0';
}

// Puts back a directory recorded by RecordCurrentDirectory (nothing when it was not recorded).
void RestoreCurrentDirectory(const char* directory) {
  if (directory[0] != '\0') SetCurrentDirectoryA(directory);
}

}  // namespace

void InitFileDialogStruct(HWND owner) {
  g_fileDialog = {};
  g_fileDialog.lStructSize = sizeof g_fileDialog;
  g_fileDialog.hwndOwner = owner;
  g_fileDialog.hInstance = nullptr;
  g_fileDialog.lpstrFilter = wrenna::texts::kAllFilesFilter;
  g_fileDialog.lpstrCustomFilter = nullptr;
  g_fileDialog.nMaxCustFilter = 0;
  g_fileDialog.nFilterIndex = 1;
  // Stays null until ChooseSaveFile points it at the caller's buffer, which must hold the
  // kPathSize bytes promised in nMaxFile; the title buffer likewise needs kFileTitleSize.
  g_fileDialog.lpstrFile = nullptr;
  g_fileDialog.nMaxFile = kPathSize;
  g_fileDialog.lpstrFileTitle = nullptr;
  g_fileDialog.nMaxFileTitle = kFileTitleSize;
  g_fileDialog.lpstrInitialDir = nullptr;
  g_fileDialog.lpstrTitle = nullptr;
  g_fileDialog.Flags = 0;
  g_fileDialog.nFileOffset = 0;
  g_fileDialog.nFileExtension = 0;
  g_fileDialog.lpstrDefExt = wrenna::texts::kDefaultExtension;
  g_fileDialog.lCustData = 0;
  g_fileDialog.lpfnHook = nullptr;
  g_fileDialog.lpTemplateName = nullptr;
}

// After a plain cancel path keeps its text, so the next dialog offers the same name again, while
// title is already empty.
BOOL ChooseSaveFile(HWND owner, char* path, char* title) {
  title[0] = '\0';
  g_fileDialog.hwndOwner = owner;
  g_fileDialog.lpstrFile = path;  // the buffer sizes were set with the record
  g_fileDialog.lpstrFileTitle = title;
  g_fileDialog.Flags = OFN_OVERWRITEPROMPT;
  const BOOL chosen = GetSaveFileNameA(&g_fileDialog);
  // A name too long for the buffer leaves its needed size in the buffer's first bytes: that is no
  // name to offer next time.
  if (!chosen && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) path[0] = '\0';
  return chosen;
}

void CommandLoad() {
  char directory[kPathSize];
  RecordCurrentDirectory(directory);
  char path[kPathSize] = {};
  // currentPath changes only after a load that succeeded, so a cancelled dialog or an unreadable
  // file leaves the Save command on its earlier target.
  if (RunOpenDialog(g_main.window, wrenna::texts::kAllFilesFilter, path) && LoadDocumentFile(g_main.edit, path) == 1) {
    lstrcpynA(g_files.currentPath, path, kPathSize);
  }
  RestoreCurrentDirectory(directory);
}

void CommandSave() {
  if (g_files.currentPath[0] == '\0') {
    MessageBoxA(g_main.edit, wrenna::texts::kNoFileToOverwrite, "", MB_OK);
    return;
  }
  if (SaveDocumentFile(g_main.edit, g_files.currentPath) == 1) ShowFileBox(g_main.edit, wrenna::texts::kSaveDone);
}

void CommandSaveAs() {
  char directory[kPathSize];
  RecordCurrentDirectory(directory);
  if (!ChooseSaveFile(g_main.window, g_files.saveAsPath, g_files.title)) {
    RestoreCurrentDirectory(directory);
    return;
  }
  // A save that succeeds replaces this title with one made from the full path.
  SetTitleFromFileTitle(g_main.window, g_files.title);
  const int saved = SaveDocumentFile(g_main.edit, g_files.saveAsPath);
  RestoreCurrentDirectory(directory);
  if (saved == 1) ShowFileBox(g_main.edit, wrenna::texts::kSavedAs);
}

int LoadDocumentFile(HWND edit, const char* path) {
  // Share mode 0 makes the open fail while another handle has the file open for reading or
  // writing.
  FileHandle file(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size = {};
  if (!file.IsOpen() || !GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) {
    file.Close();
    ShowFileBox(edit, wrenna::texts::kCannotOpenRead);
    return 0;
  }
  const auto fileSize = static_cast<std::uint64_t>(size.QuadPart);
  const std::size_t blockSize = wrenna::LoadBlockSize(fileSize);
  LockedBlock block(GMEM_MOVEABLE | GMEM_ZEROINIT, blockSize);
  if (block.Bytes() == nullptr) {
    file.Close();
    return 0;
  }
  // The block's last byte is kept for the NUL: a block of 60000 bytes takes 59999 from the file,
  // and the NUL goes to index 59999.
  const auto wanted = static_cast<DWORD>(blockSize - 1);
  DWORD got = 0;
  // ReadFile also succeeds with fewer bytes at the end of the file, so the count is compared as
  // well. Up to here neither the document nor the title has been touched.
  const bool whole = ReadFile(file.Get(), block.Bytes(), wanted, &got, nullptr) && got == wanted;
  file.Close();
  if (!whole) {
    ShowFileBox(edit, wrenna::texts::kCannotOpenRead);
    return 0;
  }
  if (wrenna::LoadShowsTruncationNotice(fileSize))
    MessageBoxA(g_main.window, wrenna::texts::kTruncationNotice, wrenna::texts::kTruncationCaption, MB_ICONINFORMATION);
  block.Bytes()[wanted] = '\0';
  SetWindowTextA(edit, block.Bytes());
  SetWindowTextA(g_main.window, wrenna::FormatPathTitle(path).c_str());
  return 1;
}

int SaveDocumentFile(HWND edit, const char* path) {
  const int length = GetWindowTextLengthA(edit);
  // The block must hold at least length + 1 bytes, the limit given to GetWindowTextA, which counts
  // the NUL. The count it returns leaves the NUL out, so no NUL is written to the file.
  LockedBlock block(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(length) + 10);
  if (block.Bytes() == nullptr) return 0;
  const int got = GetWindowTextA(edit, block.Bytes(), length + 1);
  const auto bytes = static_cast<std::size_t>(got > 0 ? got : 0);
  SafeSave save;
  // Each step runs only if the one before it succeeded. The target keeps its old content until
  // Replace, which is why the backup can still read it in between.
  bool stored = save.Begin(path) && save.Write(block.Bytes(), bytes) && save.Finish();
  // The new content is whole on disk: about to replace the old content of save.realPath().
  if (stored && save.replacesExisting()) BackUpBeforeOverwrite(save.realPath().c_str(), block.Bytes(), bytes);
  // The backup's result is not looked at: a backup that could not be made does not stop the save.
  stored = stored && save.Replace();
  if (!stored) {
    ShowFileBox(edit, wrenna::texts::kCannotOpenWrite);
    return 0;
  }
  SetWindowTextA(g_main.window, wrenna::FormatPathTitle(path).c_str());
  // Reached only once Replace has succeeded; after a failed save the text must not count as saved.
  NoteDocumentSaved();
  return 1;
}

void SetTitleFromFileTitle(HWND window, const char* fileTitle) {
  SetWindowTextA(window, wrenna::FormatSaveAsTitle(fileTitle).c_str());
}

void ShowNamedWarning(HWND owner, const char* format, const char* name) {
  MessageBoxA(owner, wrenna::FormatNamedWarning(format, name).c_str(), wrenna::texts::kProgramName, MB_ICONEXCLAMATION);
}
