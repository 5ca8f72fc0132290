#pragma once
// Loading and saving the document, the Save As dialog, the window titles and the named warning.
#include <windows.h>
#include <commdlg.h>

#include "win/app/app.h"

inline constexpr int kFileTitleSize = 512;
// The document's files, process-wide.
struct FileState {
  char title[kFileTitleSize] = {};   // name of the file chosen in the last Save As dialog
  char currentPath[kPathSize] = {};  // file command 100 writes: the last one loaded
  char saveAsPath[kPathSize] = {};   // the Save As dialog's file buffer, kept between dialogs
};
extern FileState g_files;
// Back to the start-up state: no file loaded or chosen.
void ResetFileState();

// Fills the shared file dialog record; called once from the main window's creation.
void InitFileDialogStruct(HWND owner);
// Commands 100 (save over the current file path), 110 (save as) and 150 (load).
void CommandSave();
void CommandSaveAs();
void CommandLoad();
// Runs the Save As dialog on path (260 bytes, shown as the initial name) and title (512 bytes,
// emptied first); asks before overwriting and appends "txt". Non-zero when a file was chosen.
BOOL ChooseSaveFile(HWND owner, char* path, char* title);
// Puts the file's first bytes (at most 59999, up to a NUL) into the control and titles the main
// window with the path; 1 on success. On a failed or short read: the "Cannot Open File(R1)" box,
// 0, and document and title untouched.
int LoadDocumentFile(HWND edit, const char* path);
// Writes exactly the control's text to the file by a SafeSave (the file stays the same file, its
// old or new content whole at every instant); 1 on success. A failure, or a target that is no
// regular file, shows "Cannot Open File(W)" and leaves the old file whole.
int SaveDocumentFile(HWND edit, const char* path);
// Sets the title "Wrenna - <file title>", "(untitleed)" for an empty one.
void SetTitleFromFileTitle(HWND window, const char* fileTitle);
// Warning box captioned "Wrenna": format with its "%s" filled with name or "(untitleed)".
void ShowNamedWarning(HWND owner, const char* format, const char* name);
