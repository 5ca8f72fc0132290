#pragma once
// Loading and saving the document, the Save As dialog, the window titles and the named warning.
#include <windows.h>

inline constexpr int kFileTitleSize = 512;
extern char g_fileTitle[kFileTitleSize];  // name of the file chosen in the last Save As dialog

// Fills the shared file dialog record; called once from the main window's creation.
void InitFileDialogStruct(HWND owner);
// Commands 100 (save over the current file path), 110 (save as) and 150 (load).
void CommandSave();
void CommandSaveAs();
void CommandLoad();
// Puts the file's text into the control; 1 on success, 0 otherwise.
int LoadDocumentFile(HWND edit, const char* path);
// Writes the control's text to the file; 1 on success, 0 otherwise.
int SaveDocumentFile(HWND edit, const char* path);
// Sets the title "Wrenna - <file title>", "(untitleed)" for an empty one.
void SetTitleFromFileTitle(HWND window, const char* fileTitle);
// Warning box captioned "Wrenna": format with its "%s" filled with name or "(untitleed)".
void ShowNamedWarning(HWND owner, const char* format, const char* name);
